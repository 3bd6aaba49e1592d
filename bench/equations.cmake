tarnwell_bench(equations SOURCES equations.cpp LIBS equation-language)
