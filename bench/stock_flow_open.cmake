find_package(Qt6 REQUIRED COMPONENTS Widgets)
if(TARGET tarnwell_test_project AND TARGET Tarnwell.Diagrams.Controls.Panel)
  tarnwell_bench(stock_flow_open SOURCES stock_flow_open.cpp
                 LIBS diagram-nodes Tarnwell.Diagrams.Controls.Panel tarnwell_test_project Qt6::Widgets)
  target_include_directories(stock_flow_open PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
