tarnwell_bench(comp_translate SOURCES comp_translate.cpp ${CMAKE_SOURCE_DIR}/tests/equation-language/computations/CompTesting.cpp
               LIBS equation-language)
# The test expression of the graph tests builds the graphs.
target_include_directories(comp_translate PRIVATE ${CMAKE_SOURCE_DIR}/tests/equation-language/computations)
target_link_libraries(comp_translate PRIVATE heap_counter)
