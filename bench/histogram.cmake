tarnwell_bench(histogram SOURCES histogram.cpp LIBS Simulation.Quendel.Experiments)
