find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
tarnwell_bench(timeseries_sampling SOURCES timeseries_sampling.cpp LIBS Simulation.Quendel.Experiments.Presentation Qt6::Gui)
