tarnwell_bench(translator_mm1 SOURCES translator_mm1.cpp LIBS Tarnwell.Lang.Translations)
# The model written through the option interface in the tests is the reference.
target_include_directories(translator_mm1 PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/Tarnwell.Lang.Translations)
