// KavStudio: makes the application object with an interface, runs it and turns the outcome into
// the exit code. Everything else happens in the core library.
#include "base/kyapp.h"

#include <cstdio>

int main(int argc, char** argv)
{
    bool succeeded = false;
    try {
        KyApp app(argc, argv, true, false);
        succeeded = app.run(true);
    } catch (const QString& message) {
        std::fprintf(stderr, "Unhandled exception: %s. KAV Studio must now shut down.\n",
                     message.toLocal8Bit().constData());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception: Unknown Exception. KAV Studio must now shut down.\n");
        return 1;
    }
    return succeeded ? 0 : 1;
}
