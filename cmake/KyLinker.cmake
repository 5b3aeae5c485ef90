# The linker: gold, from binutils, where the compiler can use it. It links the suite's many
# programs against the large core library three to four times faster than the default linker,
# and on a machine of two cores linking is a good part of the build.
include(CheckLinkerFlag)

# ky_fast_linker(): links every target of the calling directory and below with gold.
macro(ky_fast_linker)
    check_linker_flag(CXX -fuse-ld=gold KY_LINKER_GOLD)
    if(KY_LINKER_GOLD)
        add_link_options(-fuse-ld=gold)
    endif()
endmacro()
