tarnwell_bench(core SOURCES core.cpp LIBS Simulation.Quendel)
target_link_libraries(core PRIVATE heap_counter)
