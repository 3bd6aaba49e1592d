# The block-level model of the block tests is the reference of the translated one.
tarnwell_bench(discrete_translations SOURCES discrete_translations.cpp LIBS bench_model_testing)
target_link_libraries(discrete_translations PRIVATE heap_counter)
