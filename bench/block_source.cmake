tarnwell_bench(block_source SOURCES block_source.cpp LIBS equation-language.generators)
