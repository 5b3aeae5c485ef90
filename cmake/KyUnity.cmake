# Unity batches whose text does not depend on where the tree lies.
#
# CMake's own unity files include every source by its absolute path, so the same commit built in
# another folder (a second clone, CI's fresh checkout) has batches of different text: the compiler
# cache can then only serve them after running the preprocessor over each. The batches written
# here include their sources by paths relative to the batch, which are the same in every clone,
# and the cache finds them at once.
#
# ky_unity_batches() is called once, at the end of the top-level list file, when every target and
# every property stands. Each C++ target whose UNITY_BUILD is on gets batches of
# UNITY_BUILD_BATCH_SIZE sources, in their order; its sources stay listed (the meta-object
# compiler still reads them) but are compiled only inside their batch, and CMake's own unity build
# is switched off for it. A source that a target without batches compiles from the same folder is
# left out of the batches, since whether a source is compiled belongs to its folder, not its target.

function(_ky_unity_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _ky_unity_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The absolute paths of the C++ sources of target that a batch may hold.
function(_ky_unity_sources target out)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(result)
    foreach(src ${sources})
        if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(cpp|cxx|cc)$")
            continue()
        endif()
        get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
        foreach(prop GENERATED HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS
                COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
            get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${prop})
            if(value)
                set(path)
                break()
            endif()
        endforeach()
        if(path)
            list(APPEND result ${path})
        endif()
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_ky_unity_wanted target out)
    set(wanted FALSE)
    get_target_property(type ${target} TYPE)
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity AND type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        set(wanted TRUE)
    endif()
    set(${out} ${wanted} PARENT_SCOPE)
endfunction()

function(ky_unity_batches)
    _ky_unity_targets(${CMAKE_SOURCE_DIR} targets)

    # Every target's sources are read before any is marked, and what each folder compiles outside
    # any batch is known before any batch is written.
    set(batched_targets)
    foreach(target ${targets})
        _ky_unity_wanted(${target} wanted)
        _ky_unity_sources(${target} sources)
        get_target_property(dir ${target} SOURCE_DIR)
        string(MD5 key "${dir}")
        if(wanted)
            list(APPEND batched_targets ${target})
            set(_ky_sources_${target} ${sources})
        else()
            list(APPEND _ky_unbatched_${key} ${sources})
        endif()
    endforeach()

    foreach(target ${batched_targets})
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(bin ${target} BINARY_DIR)
        get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
        if(NOT size)
            set(size 8)
        endif()
        string(MD5 key "${dir}")
        set(sources ${_ky_sources_${target}})
        if(_ky_unbatched_${key})
            list(REMOVE_ITEM sources ${_ky_unbatched_${key}})
        endif()

        set(batch_dir ${bin}/${target}_batches)
        set(batches)
        set(text)
        set(count 0)
        set(index 0)
        list(LENGTH sources total)
        foreach(src ${sources})
            file(RELATIVE_PATH relative ${batch_dir} ${src})
            string(APPEND text "#include \"${relative}\"\n")
            math(EXPR count "${count} + 1")
            math(EXPR total "${total} - 1")
            if(count EQUAL size OR total EQUAL 0)
                set(batch ${batch_dir}/batch_${index}.cxx)
                # Rewritten only when its text changes, so a new configure run rebuilds nothing.
                set(old)
                if(EXISTS ${batch})
                    file(READ ${batch} old)
                endif()
                if(NOT old STREQUAL text)
                    file(WRITE ${batch} "${text}")
                endif()
                list(APPEND batches ${batch})
                set(text)
                set(count 0)
                math(EXPR index "${index} + 1")
            endif()
        endforeach()

        if(batches)
            set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
            target_sources(${target} PRIVATE ${batches})
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endforeach()
endfunction()
