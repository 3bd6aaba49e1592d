find_package(Qt6 REQUIRED COMPONENTS Widgets)
if(TARGET diagram-nodes AND TARGET tarnwell_test_project)
  tarnwell_bench(diagram_editor SOURCES diagram_editor.cpp LIBS diagram-nodes Tarnwell.Diagrams.Controls.Panel tarnwell_test_project Qt6::Widgets)
endif()
