tarnwell_bench(processes SOURCES processes.cpp LIBS Simulation.Quendel)
