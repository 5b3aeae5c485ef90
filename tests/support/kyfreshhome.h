#pragma once

// A test run's home folder of its own, made with nothing but the C library so that a small
// launcher can make it before the test program, its toolkit and the core library are even loaded.
// The test program is linked (copied where it cannot be) into the fresh folder, since the
// application takes the program's folder as its home, and the settings location, the user's home
// and the runtime folder all point inside it.
class KyFreshHome
{
public:
    // The variable that names the home of a process already running inside one.
    static const char* const homeVariable;

    // The folders an installation has below its home, ending with a null.
    static const char* const* layoutFolders();

    // True when the arguments ask only for the list of cases, which writes nothing and needs no home.
    static bool listingOnly(int argc, char** argv);

    // Lays out a fresh home, runs the program from it with argv (argv[0] is replaced by the
    // program's path in the home), removes the home again (it is kept, and its path printed, when
    // the run failed or KY_KEEP_TEST_HOME is set) and answers the program's exit status, or 128
    // plus the signal that ended it.
    static int run(const char* program, int argc, char** argv);
};
