tarnwell_bench(model_source SOURCES model_source.cpp LIBS equation-language.generators)
