tarnwell_bench(spatial_index SOURCES spatial_index.cpp LIBS model)
# The benchmark's shapes are the test fakes of the geometric collections.
target_include_directories(spatial_index PRIVATE ${CMAKE_SOURCE_DIR}/tests)
