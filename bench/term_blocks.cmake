tarnwell_bench(term_blocks SOURCES term_blocks.cpp LIBS equation-language)
# The term-built model and the block-level reference come from the tests.
target_include_directories(term_blocks PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(term_blocks PRIVATE heap_counter)
