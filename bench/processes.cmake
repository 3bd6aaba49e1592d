tarnwell_bench(processes SOURCES processes.cpp LIBS Simulation.Quendel)
target_link_libraries(processes PRIVATE heap_counter)
