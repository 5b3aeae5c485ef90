# The compiler cache for this tree and for the sanitized builds it starts of its own.

# ky_ccache_launcher(<ccache> <root> <script> <out-var>): writes <script>, a compiler launcher that
# runs <ccache> with <root> as the cache's base folder, and names it in <out-var>.
function(ky_ccache_launcher ccache root script out)
    # Quoted for sh: a root with blanks, quotes or letters beyond ASCII stays one word.
    string(REPLACE "'" "'\\''" _root "${root}")
    string(REPLACE "'" "'\\''" _ccache "${ccache}")
    set(KY_CCACHE_ROOT_QUOTED "'${_root}'")
    set(KY_CCACHE_QUOTED "'${_ccache}'")
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/kyccache.sh.in ${script} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                         WORLD_READ WORLD_EXECUTE)
    set(${out} ${script} PARENT_SCOPE)
endfunction()
