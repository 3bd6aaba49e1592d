find_package(Qt6 REQUIRED COMPONENTS Widgets)
if(TARGET user-interface)
  tarnwell_bench(main_form SOURCES main_form.cpp LIBS user-interface Qt6::Widgets ${CMAKE_DL_LIBS})
endif()
# The heap counter main_form reads when it is preloaded (heap_count.cpp).
add_library(heap_count MODULE heap_count.cpp)
set_target_properties(heap_count PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(benchmarks heap_count)
