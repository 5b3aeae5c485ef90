// Starts a test program, as ctest names it with its arguments, inside a fresh home of its own.
// The program would make that home itself, but only after loading the toolkit and the core library
// once for nothing in the process that waits: from here each of the suite's thousands of runs
// loads them once.
#include "kyfreshhome.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2 || access(argv[1], X_OK) != 0) {
        std::fprintf(stderr, "usage: %s <test program> [arguments...]\n", argv[0]);
        return 2;
    }
    if (std::getenv(KyFreshHome::homeVariable) || KyFreshHome::listingOnly(argc - 1, argv + 1)) {
        execv(argv[1], argv + 1);
        std::fprintf(stderr, "test home: cannot start %s: %s\n", argv[1], std::strerror(errno));
        return 127;
    }
#ifdef KY_TEST_SHADER_CACHE
    // The software renderer compiles every shader a case draws with, the same few in every one of
    // the suite's runs, and caches them in the fresh home's cache, which goes with the home. The
    // suite's runs share one cache of their own instead, outside any home: a third of a window
    // case's processor time was that compiling.
    setenv("MESA_SHADER_CACHE_DIR", KY_TEST_SHADER_CACHE, 0);
#endif
    return KyFreshHome::run(argv[1], argc - 1, argv + 1);
}
