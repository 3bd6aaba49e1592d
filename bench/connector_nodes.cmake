tarnwell_bench(connector_nodes SOURCES connector_nodes.cpp LIBS diagram-nodes)
target_include_directories(connector_nodes PRIVATE ${CMAKE_SOURCE_DIR}/tests)
