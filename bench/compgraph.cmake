tarnwell_bench(compgraph SOURCES compgraph.cpp ${CMAKE_SOURCE_DIR}/tests/equation-language/computations/CompTesting.cpp
               LIBS equation-language)
# The test expression of the graph tests builds the graphs.
target_include_directories(compgraph PRIVATE ${CMAKE_SOURCE_DIR}/tests/equation-language/computations)
target_link_libraries(compgraph PRIVATE heap_counter)
