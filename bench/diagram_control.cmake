find_package(Qt6 REQUIRED COMPONENTS Widgets)
tarnwell_bench(diagram_control SOURCES diagram_control.cpp LIBS Tarnwell.Diagrams.Controls.Panel Qt6::Widgets)
