tarnwell_bench(generator SOURCES generator.cpp LIBS Simulation.Quendel)
