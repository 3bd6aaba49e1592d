tarnwell_bench(core SOURCES core.cpp LIBS Simulation.Quendel)
