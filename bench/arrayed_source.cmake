tarnwell_bench(arrayed_source SOURCES arrayed_source.cpp LIBS equation-language.generators)
