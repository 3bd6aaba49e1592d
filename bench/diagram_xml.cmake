tarnwell_bench(diagram_xml SOURCES diagram_xml.cpp LIBS Tarnwell.Diagrams)
target_include_directories(diagram_xml PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(diagram_xml PRIVATE heap_counter)
