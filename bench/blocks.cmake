tarnwell_bench(blocks SOURCES blocks.cpp LIBS Simulation.Quendel.Blocks)
# The chain composition helpers of the block tests build the model.
target_include_directories(blocks PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(blocks PRIVATE heap_counter)
