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
#
# The meta-object code that AUTOMOC writes for a batched target is compiled inside the batches too,
# rather than in the target's own mocs_compilation.cpp: each header's code in the batch that holds
# the source beside it, whose compile has read the header already, and the rest in the last batch.
# On its own, mocs_compilation.cpp reads every such header of the target once more, and in the core
# library that single source was a minute's compile that nothing else could share. Which code
# AUTOMOC writes is known only when it has run, so a step after it (kyunitymocs.cmake) deals out
# the lines of mocs_compilation.cpp to one file per batch, which the batch includes at its end.

set(_KY_UNITY_MOC_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/kyunitymocs.cmake)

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

# The first ten letters of the base32 form of the SHA-256 of text, as AUTOMOC names its folders.
function(_ky_unity_base32 text out)
    string(SHA256 hex "${text}")
    string(SUBSTRING "${hex}" 0 13 head)
    math(EXPR value "0x${head}")
    set(alphabet ABCDEFGHIJKLMNOPQRSTUVWXYZ234567)
    set(result)
    foreach(shift 47 42 37 32 27 22 17 12 7 2)
        math(EXPR index "(${value} >> ${shift}) & 31")
        string(SUBSTRING ${alphabet} ${index} 1 letter)
        string(APPEND result ${letter})
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# The folder under the target's autogen folder where AUTOMOC writes the code of the headers of dir:
# named by a checksum of dir's path from the nearest of the target's source and build folders and
# the tree's, tried in that order. A name guessed wrong costs nothing but speed: the code then
# lands in the last batch.
function(_ky_unity_moc_folder target dir out)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    file(REAL_PATH ${dir} dir)
    set(seed FileSystemRoot)
    string(REGEX REPLACE "^/" "" relative "${dir}")
    foreach(pair "CurrentSource|${source_dir}" "CurrentBinary|${binary_dir}"
            "ProjectSource|${CMAKE_SOURCE_DIR}" "ProjectBinary|${CMAKE_BINARY_DIR}")
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 name)
        list(GET pair 1 parent)
        file(REAL_PATH ${parent} parent)
        string(LENGTH "${parent}/" length)
        string(SUBSTRING "${dir}/" 0 ${length} start)
        if(start STREQUAL "${parent}/")
            set(seed ${name})
            file(RELATIVE_PATH relative ${parent} ${dir})
            break()
        endif()
    endforeach()
    _ky_unity_base32("${seed}${relative}" folder)
    set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Whether the meta-object code of target goes into its batches: AUTOMOC writes it, and its
# mocs_compilation.cpp is compiled no differently from the target's other sources.
function(_ky_unity_moc_wanted target out)
    set(wanted FALSE)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
        set(wanted TRUE)
        _ky_unity_mocs_file(${target} mocs)
        foreach(prop COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
            get_source_file_property(value ${mocs} TARGET_DIRECTORY ${target} ${prop})
            if(value)
                set(wanted FALSE)
            endif()
        endforeach()
    endif()
    set(${out} ${wanted} PARENT_SCOPE)
endfunction()

function(_ky_unity_mocs_file target out)
    get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen)
        get_target_property(bin ${target} BINARY_DIR)
        set(autogen ${bin}/${target}_autogen)
    endif()
    set(${out} ${autogen}/mocs_compilation.cpp PARENT_SCOPE)
endfunction()

# Writes a file only when its text changes, so that a new configure run rebuilds nothing.
function(_ky_unity_write file text)
    set(old)
    if(EXISTS ${file})
        file(READ ${file} old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE ${file} "${text}")
    endif()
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
        set(moc_map)
        set(moc_parts)
        set(moc_folders)
        set(moc_keys)
        _ky_unity_moc_wanted(${target} mocs_in_batches)
        if(NOT CMAKE_GENERATOR MATCHES "Ninja")
            # Only Ninja orders a target's compiles after a step written outside its folder.
            set(mocs_in_batches FALSE)
        endif()
        list(LENGTH sources total)
        foreach(src ${sources})
            file(RELATIVE_PATH relative ${batch_dir} ${src})
            string(APPEND text "#include \"${relative}\"\n")
            if(mocs_in_batches)
                # The code of the header beside the source, and of its private header.
                get_filename_component(folder ${src} DIRECTORY)
                get_filename_component(base ${src} NAME_WLE)
                string(MD5 folder_key "${target}|${folder}")
                if(NOT DEFINED _ky_moc_folder_${folder_key})
                    _ky_unity_moc_folder(${target} ${folder} _ky_moc_folder_${folder_key})
                endif()
                set(moc_folder ${_ky_moc_folder_${folder_key}})
                string(APPEND moc_map "${moc_folder}/moc_${base}.cpp ${index}\n${moc_folder}/moc_${base}_p.cpp ${index}\n")
            endif()
            math(EXPR count "${count} + 1")
            math(EXPR total "${total} - 1")
            if(count EQUAL size OR total EQUAL 0)
                set(batch ${batch_dir}/batch_${index}.cxx)
                if(mocs_in_batches)
                    string(APPEND text "#include \"batch_${index}_mocs.h\"\n")
                    list(APPEND moc_parts ${batch_dir}/batch_${index}_mocs.h)
                endif()
                _ky_unity_write(${batch} "${text}")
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
        if(batches AND mocs_in_batches)
            _ky_unity_mocs_file(${target} mocs)
            get_filename_component(autogen ${mocs} DIRECTORY)
            file(RELATIVE_PATH autogen_from_batches ${batch_dir} ${autogen})
            set(map ${batch_dir}/mocs.map)
            _ky_unity_write(${map} "${moc_map}")
            add_custom_command(OUTPUT ${moc_parts}
                COMMAND ${CMAKE_COMMAND} -DKY_MOCS=${mocs} -DKY_MAP=${map} -DKY_PREFIX=${autogen_from_batches}
                        -DKY_OUT=${batch_dir} -DKY_COUNT=${index} -P ${_KY_UNITY_MOC_SCRIPT}
                DEPENDS ${mocs} ${map} ${_KY_UNITY_MOC_SCRIPT}
                COMMENT "Dealing out the meta-object code of ${target} to its batches"
                VERBATIM)
            # The step is written here, at the top of the tree, where its rule needs a target of
            # its own; each batch depends on its file, and the step on what AUTOMOC wrote. A
            # dependency of the target itself on the step would close a loop, since its AUTOMOC
            # step waits for whatever the target waits for.
            add_custom_target(${target}_batchmocs DEPENDS ${moc_parts})
            foreach(batch part IN ZIP_LISTS batches moc_parts)
                set_source_files_properties(${batch} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${part})
            endforeach()
            set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endforeach()
endfunction()
