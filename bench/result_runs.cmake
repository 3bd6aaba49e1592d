tarnwell_bench(result_runs SOURCES result_runs.cpp LIBS model.variables)
target_include_directories(result_runs PRIVATE ${CMAKE_SOURCE_DIR}/tests)
