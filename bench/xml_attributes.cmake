tarnwell_bench(xml_attributes SOURCES xml_attributes.cpp LIBS platform)
