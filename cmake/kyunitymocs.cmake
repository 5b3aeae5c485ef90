# Deals out the lines of a target's mocs_compilation.cpp, written by AUTOMOC, to the files that its
# unity batches include at their end (cmake/KyUnity.cmake): each line to the batch that the map
# names for it, the rest to the last batch. Every line lands in exactly one batch, so the target
# compiles the same meta-object code as from mocs_compilation.cpp, whatever the map guessed.
#
# KY_MOCS: mocs_compilation.cpp; KY_MAP: lines "<included path> <batch>"; KY_PREFIX: the autogen
# folder seen from KY_OUT, the batches' folder; KY_COUNT: the number of batches.
file(STRINGS ${KY_MOCS} lines REGEX "^#include \"")
file(STRINGS ${KY_MAP} map)
foreach(entry ${map})
    string(REPLACE " " ";" entry "${entry}")
    list(GET entry 0 key)
    list(GET entry 1 batch)
    set("_batch_${key}" ${batch})
endforeach()
math(EXPR last "${KY_COUNT} - 1")
foreach(index RANGE ${last})
    set(text_${index} "// Written from mocs_compilation.cpp by cmake/kyunitymocs.cmake.\n")
endforeach()
foreach(line ${lines})
    string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" key "${line}")
    set(batch ${last})
    if(DEFINED "_batch_${key}")
        set(batch ${_batch_${key}})
    endif()
    string(APPEND text_${batch} "#include \"${KY_PREFIX}/${key}\"\n")
endforeach()
# Rewritten only when its text changes, so that only the batches whose code changed compile again.
foreach(index RANGE ${last})
    set(file ${KY_OUT}/batch_${index}_mocs.h)
    set(old)
    if(EXISTS ${file})
        file(READ ${file} old)
    endif()
    if(NOT old STREQUAL text_${index})
        file(WRITE ${file} "${text_${index}}")
    endif()
endforeach()
