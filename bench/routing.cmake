tarnwell_bench(routing SOURCES routing.cpp LIBS model)
# The shapes are the test fakes of the connector ends.
target_include_directories(routing PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(routing PRIVATE heap_counter)
