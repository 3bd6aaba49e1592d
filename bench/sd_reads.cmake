tarnwell_bench(sd_reads SOURCES sd_reads.cpp LIBS model.variables)
# The text models of the variable tests build the models here too.
target_include_directories(sd_reads PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(sd_reads PRIVATE heap_counter)
