include(${CMAKE_CURRENT_LIST_DIR}/TarnwellBundles.cmake)

# tarnwell_test(<name> SOURCES ... LIBS ...): one GoogleTest executable run by CTest.
# The bundles its folder declares build as one unit each (see TarnwellBundles.cmake); CMake's own
# unity builds include by absolute path and miss ccache in another clone.
function(tarnwell_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  tarnwell_unbundle(T_SOURCES)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
endfunction()

# Test code is built for a short compile, not for speed: the tests run in seconds either way, and
# the optimiser's time dominates many test units. Release builds compile everything under tests/ at
# this level; the libraries under test keep their own flags, and so do the benchmarks. A test target
# with the property TARNWELL_KEEP_OPTIMIZATION keeps the flags of the libraries.
set(TARNWELL_TEST_OPTIMIZATION -O1 CACHE STRING "Optimisation flag for the test programs in Release builds")

function(tarnwell_test_flags_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_property(type TARGET ${target} PROPERTY TYPE)
    get_property(keep TARGET ${target} PROPERTY TARNWELL_KEEP_OPTIMIZATION)
    if(NOT keep AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS "$<$<CONFIG:Release>:${TARNWELL_TEST_OPTIMIZATION}>")
      # A bundle includes its test files, so GCC takes their anonymous-namespace fixtures for
      # types of a header; and at the lower level its may-be-uninitialised analysis cannot follow
      # the moves of a variant's other alternatives. Both warnings are false there.
      set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-subobject-linkage
                   "$<$<CONFIG:Release>:-Wno-maybe-uninitialized>")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tarnwell_test_flags_in(${subdir})
  endforeach()
endfunction()

# Runs once every test folder has made its targets.
function(tarnwell_test_flags)
  get_property(subdirs DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    if(subdir MATCHES "^${CMAKE_SOURCE_DIR}/tests/")
      tarnwell_test_flags_in(${subdir})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tarnwell_test_flags)

# tarnwell_source_folder(<target> <macro> <folder>) defines <macro> as <folder> relative to the
# target's own output folder, for Testing::FromProgramFolder: no absolute path enters the units.
function(tarnwell_source_folder target macro folder)
  get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT out)
    set(out ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  file(RELATIVE_PATH relative ${out} ${folder})
  target_compile_definitions(${target} PRIVATE ${macro}="${relative}")
endfunction()
