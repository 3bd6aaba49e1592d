tarnwell_bench(names SOURCES names.cpp LIBS model)
