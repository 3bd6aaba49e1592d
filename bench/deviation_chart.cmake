find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
tarnwell_bench(deviation_chart SOURCES deviation_chart.cpp LIBS Simulation.Quendel.Experiments.Presentation Qt6::Gui)
