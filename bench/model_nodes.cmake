if(TARGET tarnwell_test_project)
  tarnwell_bench(model_nodes SOURCES model_nodes.cpp LIBS diagram-nodes tarnwell_test_project)
  target_include_directories(model_nodes PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
