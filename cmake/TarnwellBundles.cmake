include_guard(GLOBAL)
# A library source named Bundle<N>.cpp includes neighbouring sources by relative path so that
# their common headers are parsed once; the files it includes are not compiled on their own.
# Relative includes keep the unit's text the same in every clone, so ccache hits across folders.
# tarnwell_unbundle(<list-var>) drops the bundled files from a list of sources.
function(tarnwell_unbundle var)
  set(sources ${${var}})
  set(bundled "")
  foreach(source IN LISTS sources)
    if(source MATCHES "/Bundle[0-9]+\\.cpp$")
      get_filename_component(bundle_dir ${source} DIRECTORY)
      file(STRINGS ${source} lines REGEX "^#include \"[^\"]+\\.cpp\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" file ${line})
        get_filename_component(file ${bundle_dir}/${file} ABSOLUTE)
        list(APPEND bundled ${file})
      endforeach()
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
      # The bundled files' anonymous-namespace types look like a header's to GCC there.
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
  endforeach()
  if(bundled)
    list(REMOVE_ITEM sources ${bundled})
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
