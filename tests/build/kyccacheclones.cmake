# Two clones of a small project in two folders, the first with a blank and a letter beyond ASCII
# in its name, each built through the tree's own compiler launcher with a cache of this run's own.
# The second build must find every object in the cache without running the preprocessor: the
# launcher's base folder makes the paths the compiler sees the same in both clones.
foreach(var KY_SOURCE_ROOT KY_CCACHE KY_WORK KY_GENERATOR)
    if(NOT ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${KY_WORK})
set(cache ${KY_WORK}/cache)
set(ENV{CCACHE_DIR} ${cache})
unset(ENV{CCACHE_DISABLE})

set(clones "${KY_WORK}/clone one ü" "${KY_WORK}/clone two")
foreach(clone IN LISTS clones)
    file(COPY ${KY_SOURCE_ROOT}/cmake/KyCcache.cmake ${KY_SOURCE_ROOT}/cmake/kyccache.sh.in
         DESTINATION "${clone}/cmake")
    file(WRITE "${clone}/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.25)
project(KyCcacheClone CXX)
add_compile_options(-g1 "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.")
include(cmake/KyCcache.cmake)
ky_ccache_launcher(${KY_CCACHE} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/ky-ccache launcher)
set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
add_library(clone STATIC src/one.cpp src/two.cpp)
target_include_directories(clone PRIVATE include)
]=])
    file(WRITE "${clone}/include/shared.h" "#pragma once\ninline int kyShared(int v) { return v * 3 + 1; }\n")
    file(WRITE "${clone}/src/one.cpp" "#include \"shared.h\"\nint kyOne() { return kyShared(1); }\n")
    file(WRITE "${clone}/src/two.cpp" "#include \"shared.h\"\nconst char* kyTwo() { return __FILE__; }\n")
endforeach()

function(ky_build clone)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${clone} -B ${clone}/build -G ${KY_GENERATOR}
                            -DKY_CCACHE=${KY_CCACHE}
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE errors)
    if(failed)
        message(FATAL_ERROR "configuring \"${clone}\" failed: ${errors}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${clone}/build
                    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(failed)
        message(FATAL_ERROR "building \"${clone}\" failed: ${output}${errors}")
    endif()
endfunction()

# The counters of one build: ccache prints "<name>\t<count>" lines.
function(ky_counter name out)
    execute_process(COMMAND ${KY_CCACHE} --print-stats OUTPUT_VARIABLE stats)
    string(REGEX MATCH "(^|\n)${name}\t([0-9]+)" found "${stats}")
    if(found)
        set(${out} ${CMAKE_MATCH_2} PARENT_SCOPE)
    else()
        set(${out} 0 PARENT_SCOPE)
    endif()
endfunction()

list(GET clones 0 first)
list(GET clones 1 second)
ky_build("${first}")
ky_counter(cache_miss missed)
if(NOT missed EQUAL 2)
    message(FATAL_ERROR "the first clone compiled ${missed} objects, not 2")
endif()
execute_process(COMMAND ${KY_CCACHE} --zero-stats OUTPUT_QUIET)
ky_build("${second}")
ky_counter(direct_cache_hit direct)
ky_counter(cache_miss missed)
ky_counter(preprocessed_cache_hit preprocessed)
message(STATUS "second clone: ${direct} direct hits, ${preprocessed} preprocessed hits, ${missed} misses")
if(NOT direct EQUAL 2 OR NOT missed EQUAL 0)
    message(FATAL_ERROR "the second clone was not served from the cache: ${direct} direct hits, "
                        "${preprocessed} preprocessed hits, ${missed} misses")
endif()
