tarnwell_bench(model_cancel SOURCES model_cancel.cpp LIBS equation-language Simulation.Quendel.Experiments.Iterations)
