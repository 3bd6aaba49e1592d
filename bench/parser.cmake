tarnwell_bench(parser SOURCES parser.cpp LIBS equation-language)
