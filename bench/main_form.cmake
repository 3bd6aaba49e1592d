find_package(Qt6 REQUIRED COMPONENTS Widgets)
if(TARGET user-interface)
  tarnwell_bench(main_form SOURCES main_form.cpp LIBS user-interface Qt6::Widgets)
endif()
