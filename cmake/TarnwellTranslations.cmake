# tarnwell_add_translations(<target>): builds every translations/*.ts of the calling folder into a
# .qm at compile time and embeds the .qm files in the target as resources under ":/i18n/", where
# the translator installer (diagram-nodes/i18n/UiTranslations.h) finds them by culture.
# Name the sources <folder>_<culture>.ts, e.g. translations/diagram-nodes_ru.ts.
function(tarnwell_add_translations target)
  file(GLOB ts_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/translations/*.ts)
  if(NOT ts_files)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Core LinguistTools)
  set(qm_dir ${CMAKE_CURRENT_BINARY_DIR}/i18n)
  set_source_files_properties(${ts_files} PROPERTIES OUTPUT_LOCATION ${qm_dir})
  qt_add_lrelease(${target} TS_FILES ${ts_files} QM_FILES_OUTPUT_VARIABLE qm_files OPTIONS -silent)
  qt_add_resources(${target} "${target}_translations" PREFIX "/i18n" BASE ${qm_dir} FILES ${qm_files})
endfunction()
