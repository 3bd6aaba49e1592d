tarnwell_bench(experiment_cancel SOURCES experiment_cancel.cpp LIBS Simulation.Quendel.Experiments.Iterations Simulation.Quendel.Blocks)
# The M/M/1 block model of the block tests.
target_include_directories(experiment_cancel PRIVATE ${CMAKE_SOURCE_DIR}/tests)
