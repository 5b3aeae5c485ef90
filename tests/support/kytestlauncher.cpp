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
    return KyFreshHome::run(argv[1], argc - 1, argv + 1);
}
