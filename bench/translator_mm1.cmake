# The model written through the option interface in the tests is the reference.
tarnwell_bench(translator_mm1 SOURCES translator_mm1.cpp LIBS bench_model_testing)
