if(TARGET tarnwell_test_project AND TARGET diagram-nodes)
  tarnwell_bench(charts SOURCES charts.cpp LIBS diagram-nodes tarnwell_test_project)
  target_include_directories(charts PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
