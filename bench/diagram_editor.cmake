find_package(Qt6 REQUIRED COMPONENTS Widgets)
if(TARGET diagram-nodes)
  tarnwell_bench(diagram_editor SOURCES diagram_editor.cpp LIBS diagram-nodes Tarnwell.Diagrams.Controls.Panel Qt6::Widgets)
endif()
