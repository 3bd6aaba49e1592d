tarnwell_bench(diagram_graph SOURCES diagram_graph.cpp LIBS Tarnwell.Diagrams)
