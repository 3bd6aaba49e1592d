tarnwell_bench(run_memory SOURCES run_memory.cpp LIBS model.variables)
target_link_libraries(run_memory PRIVATE heap_counter)
target_include_directories(run_memory PRIVATE ${CMAKE_SOURCE_DIR}/tests)
