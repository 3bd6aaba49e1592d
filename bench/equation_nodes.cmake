find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
if(TARGET user-interface)
  tarnwell_bench(equation_nodes SOURCES equation_nodes.cpp ${CMAKE_SOURCE_DIR}/tests/user-interface/support/TestHost.cpp
                 LIBS user-interface diagram-nodes Qt6::Widgets Qt6::Test)
  target_include_directories(equation_nodes PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/user-interface)
endif()
