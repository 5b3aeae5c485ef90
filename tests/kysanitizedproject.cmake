# The common start of the projects that the suite builds apart with clang and a sanitizer: they
# are handed the repository and the core library the suite built, and import that library.
if(NOT KY_SOURCE_ROOT OR NOT KY_CORE_LIBRARY)
    message(FATAL_ERROR "KY_SOURCE_ROOT must name the repository and KY_CORE_LIBRARY the core library")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
# As in the suite's own build: what is compiled does not depend on where the clone lies.
add_compile_options(-ffile-prefix-map=${KY_SOURCE_ROOT}=.)
include(${KY_SOURCE_ROOT}/cmake/KyUnity.cmake)
# Compiled in batches as the suite's own targets are, with their meta-object code inside: each
# batch, instrumented, reads the toolkit's headers anew unless its project makes a precompiled
# header (the fuzz project does, for its eighty batches).
# The batches are written when the project's list file is done.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 12)
cmake_language(DEFER CALL ky_unity_batches)
include(${KY_SOURCE_ROOT}/cmake/KyLinker.cmake)
ky_fast_linker()

add_library(kycore SHARED IMPORTED)
set_target_properties(kycore PROPERTIES
    IMPORTED_LOCATION ${KY_CORE_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${KY_SOURCE_ROOT}/src)
