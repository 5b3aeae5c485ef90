# Helpers shared by the core, the plug-ins, the tests and the benchmarks.

# Sources of a folder: every .cpp and .h in it, so adding a class needs no edit here.
function(ky_glob_sources out dir)
    file(GLOB _ky_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    set(${out} ${_ky_src} PARENT_SCOPE)
endfunction()

# The object library of a plug-in's classes, from the folder's sources less the plug-in's own
# definition source: the plug-in links it, and so do the tests and benchmarks that drive the
# classes in their own process.
function(ky_add_plugin_classes name definition)
    ky_glob_sources(_ky_sources ${CMAKE_CURRENT_SOURCE_DIR})
    list(REMOVE_ITEM _ky_sources ${CMAKE_CURRENT_SOURCE_DIR}/${definition})
    add_library(${name} OBJECT ${_ky_sources})
    target_link_libraries(${name} PUBLIC kycore)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    _ky_plugin_pch(${name})
endfunction()

# The plug-ins' precompiled header (plugins/CMakeLists.txt), where the tree has one.
function(_ky_plugin_pch name)
    if(TARGET kypluginpch)
        target_precompile_headers(${name} REUSE_FROM kypluginpch)
    endif()
endfunction()

# A plug-in library: built straight into the home folder's "plugins".
function(ky_add_plugin name)
    cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${P_SOURCES})
    target_link_libraries(${name} PRIVATE kycore ${P_LIBS})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${KY_PLUGINS_DIR}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    _ky_plugin_pch(${name})
endfunction()

# ky_link_own_home(<dir>): every program made in <dir> or below it gets the objects of kyownhome,
# which move it into a home and settings location of its own before anything else of it runs; a
# program whose property KY_OWN_HOME is OFF makes its homes itself.
function(ky_link_own_home dir)
    get_property(_ky_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_ky_target ${_ky_targets})
        get_target_property(_ky_type ${_ky_target} TYPE)
        get_target_property(_ky_own ${_ky_target} KY_OWN_HOME)
        if(_ky_type STREQUAL "EXECUTABLE" AND NOT _ky_own STREQUAL "OFF")
            target_sources(${_ky_target} PRIVATE $<TARGET_OBJECTS:kyownhome>)
        endif()
    endforeach()
    get_property(_ky_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(_ky_subdir ${_ky_subdirs})
        ky_link_own_home(${_ky_subdir})
    endforeach()
endfunction()
