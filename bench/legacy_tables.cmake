tarnwell_bench(legacy_tables SOURCES legacy_tables.cpp LIBS model)
