tarnwell_bench(variable_equations SOURCES variable_equations.cpp LIBS model.variables)
# The project model of the variable tests builds the whole model here too.
target_include_directories(variable_equations PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(variable_equations PRIVATE heap_counter)
