# Helpers shared by the core, the plug-ins, the tests and the benchmarks.

# Sources of a folder: every .cpp and .h in it, so adding a class needs no edit here.
function(ky_glob_sources out dir)
    file(GLOB _ky_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    set(${out} ${_ky_src} PARENT_SCOPE)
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
endfunction()
