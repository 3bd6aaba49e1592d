tarnwell_bench(discrete_translations SOURCES discrete_translations.cpp LIBS Tarnwell.Lang.Translations)
# The block-level model of the block tests is the reference of the translated one.
target_include_directories(discrete_translations PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/Tarnwell.Lang.Translations)
target_link_libraries(discrete_translations PRIVATE heap_counter)
