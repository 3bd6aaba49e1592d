tarnwell_bench(edit_rounds SOURCES edit_rounds.cpp LIBS model.variables)
# The equation project of the variable tests, and the heap counter.
target_include_directories(edit_rounds PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/model/variables/equations)
target_link_libraries(edit_rounds PRIVATE heap_counter)
