# tarnwell_allocator: the heap every program of the build runs on. Opening, clearing and undoing
# large diagrams make and free millions of small objects; jemalloc serves them in fewer
# instructions than glibc's heap and keeps them on 2 MB pages, which takes most of the page faults
# and page-table walks out of the reads and the clears. Blocks that a run made on a pool thread go
# back to their own arena when the UI thread frees them, and one purge returns every arena's free
# pages (platform/FreedMemory). Its options are compiled in (TarnwellAllocator.cpp), so the
# program needs nothing from the environment. A sanitizer build keeps the sanitizer's own
# allocator.
add_library(tarnwell_allocator INTERFACE)
if(NOT TARNWELL_SANITIZE)
  find_library(TARNWELL_JEMALLOC NAMES libjemalloc.so.2 jemalloc REQUIRED)
  target_sources(tarnwell_allocator INTERFACE ${CMAKE_CURRENT_LIST_DIR}/TarnwellAllocator.cpp)
  # Loaded ahead of the C library, so its malloc is the one every library binds to; libstdc++
  # comes first, so operator new still calls malloc and a preloaded heap counter or profiler sees
  # every allocation.
  target_link_libraries(tarnwell_allocator INTERFACE -Wl,--push-state,--no-as-needed stdc++ ${TARNWELL_JEMALLOC}
                                                     -Wl,--pop-state)
endif()

# Links the allocator into every program the build makes; runs once all folders have their targets.
function(tarnwell_link_allocator_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_property(type TARGET ${target} PROPERTY TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE tarnwell_allocator)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tarnwell_link_allocator_in(${subdir})
  endforeach()
endfunction()
function(tarnwell_link_allocator)
  tarnwell_link_allocator_in(${CMAKE_SOURCE_DIR})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tarnwell_link_allocator)
