tarnwell_bench(model_build SOURCES model_build.cpp LIBS model.variables)
# The equation project of the variable tests.
target_include_directories(model_build PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/model/variables/equations)
