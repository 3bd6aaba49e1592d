tarnwell_bench(variables SOURCES variables.cpp LIBS model.variables)
# The small leaf classes of the variable tests stand for the whole model and its sub-models.
target_include_directories(variables PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(variables PRIVATE heap_counter)
