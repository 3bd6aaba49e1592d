if(TARGET tarnwell_test_project)
  tarnwell_bench(stock_flows SOURCES stock_flows.cpp LIBS diagram-nodes tarnwell_test_project)
  target_include_directories(stock_flows PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
