find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
tarnwell_bench(deviation_memory SOURCES deviation_memory.cpp LIBS Simulation.Quendel.Experiments.Presentation)
target_link_libraries(deviation_memory PRIVATE heap_counter)
