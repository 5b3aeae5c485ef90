# The meta-object compiler only where a target needs it.
#
# Every target of the tree has AUTOMOC on, yet most test and benchmark programs declare no class
# of their own that the meta-object compiler reads, or declare them in sources that include their
# own ".moc" file. For such a target the generated mocs_compilation.cpp is empty, and compiling it
# still loads the target's precompiled header, about a second each, over a hundred times in the
# suite. ky_moc_where_needed() looks at what each target compiles:
# - nothing the meta-object compiler reads: AUTOMOC is switched off, and with it the target's
#   generation step;
# - only sources that include their own output: the empty mocs_compilation.cpp is compiled
#   without the precompiled header.
# It is called once, at the end of the top-level list file, when every target stands, after
# cmake/KyUnity.cmake is included and before the unity batches are written, which compile the
# meta-object code of the targets that keep it.

set(_ky_moc_macros "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA")

function(_ky_moc_reads file out)
    set(found FALSE)
    if(EXISTS ${file})
        file(STRINGS ${file} hits REGEX "${_ky_moc_macros}" LIMIT_COUNT 1)
        if(hits)
            set(found TRUE)
        endif()
    endif()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(ky_moc_where_needed)
    # Every target of the tree, as the unity batches walk them (cmake/KyUnity.cmake).
    _ky_unity_targets(${CMAKE_SOURCE_DIR} targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(automoc ${target} AUTOMOC)
        if(NOT automoc OR NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(bin ${target} BINARY_DIR)
        set(in_sources FALSE)
        set(in_headers FALSE)
        foreach(src ${sources})
            if(src MATCHES "\\$<")
                # A generator expression cannot be read here: leave the target as it is.
                set(in_headers TRUE)
                break()
            endif()
            get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
            if(path MATCHES "\\.(h|hpp|hxx)$")
                _ky_moc_reads(${path} hit)
                if(hit)
                    set(in_headers TRUE)
                endif()
            elseif(path MATCHES "\\.(cpp|cxx|cc)$")
                _ky_moc_reads(${path} hit)
                if(hit)
                    set(in_sources TRUE)
                endif()
                # The meta-object compiler also reads the header beside a source, listed or not.
                get_filename_component(base ${path} NAME_WLE)
                get_filename_component(folder ${path} DIRECTORY)
                foreach(ext h hpp hxx)
                    _ky_moc_reads(${folder}/${base}.${ext} hit)
                    if(hit)
                        set(in_headers TRUE)
                    endif()
                endforeach()
            endif()
        endforeach()
        if(NOT in_sources AND NOT in_headers)
            set_target_properties(${target} PROPERTIES AUTOMOC OFF)
        elseif(NOT in_headers)
            set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
