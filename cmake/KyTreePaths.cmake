# Paths into this clone's source and build trees for the tests and benchmarks, kept out of their
# compile commands: a command that spells a clone's folder compiles differently in every clone, so
# the compiler cache could not serve one clone's build from another's. A definition names its path
# relative to one of the two trees, and the program joins it to the tree's folder at run time,
# from one small library that is the only code compiled with the folders in it.

configure_file(${CMAKE_CURRENT_LIST_DIR}/../tests/support/kytreepaths.cpp.in
    ${CMAKE_BINARY_DIR}/kytreepaths.cpp @ONLY)
add_library(kytreepaths STATIC ${CMAKE_CURRENT_LIST_DIR}/../tests/support/kytreepaths.h
    ${CMAKE_BINARY_DIR}/kytreepaths.cpp)
target_include_directories(kytreepaths PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../tests/support)
set_target_properties(kytreepaths PROPERTIES UNITY_BUILD OFF AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)

# ky_tree_paths(<target> <NAME> <path> [<NAME> <path>] ...): defines each NAME in target as a
# `const char*` holding path. A path inside the build tree, or a $<TARGET_FILE:...> of it, is
# given relative to the build tree, one inside the source tree relative to it; any other path
# stays as it is.
function(ky_tree_paths target)
    set(defs)
    set(args ${ARGN})
    while(args)
        list(POP_FRONT args name value)
        string(FIND "${value}" "${CMAKE_BINARY_DIR}/" in_build)
        string(FIND "${value}" "${CMAKE_SOURCE_DIR}/" in_source)
        if(value MATCHES "^\\$<TARGET_FILE:")
            list(APPEND defs "${name}=kyBuildPath(\"$<PATH:RELATIVE_PATH,${value},${CMAKE_BINARY_DIR}>\")")
        elseif(in_build EQUAL 0)
            file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${value})
            list(APPEND defs "${name}=kyBuildPath(\"${rel}\")")
        elseif(in_source EQUAL 0 OR value STREQUAL CMAKE_SOURCE_DIR)
            file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${value})
            list(APPEND defs "${name}=kySourcePath(\"${rel}\")")
        else()
            list(APPEND defs "${name}=\"${value}\"")
        endif()
    endwhile()
    target_compile_definitions(${target} PRIVATE ${defs})
    target_link_libraries(${target} PRIVATE kytreepaths)
endfunction()
