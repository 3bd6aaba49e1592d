tarnwell_bench(legacy_tables SOURCES legacy_tables.cpp LIBS model)
target_include_directories(legacy_tables PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
