tarnwell_bench(name_list SOURCES name_list.cpp LIBS model)
