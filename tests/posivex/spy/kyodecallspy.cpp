// Loaded into a program ahead of every other library (LD_PRELOAD), this library's definitions of
// the two calls that start ODE are the ones a library loaded later binds to. Each call is noted as
// one line in the file that KY_ODE_CALLS names, the call and the file name of the library that made
// it, and handed on to ODE's own definition, which comes after this library's.
#include "kyodenext.h"

#include <ode/ode.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define KY_SPY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void kyNote(const char* call, const void* from)
{
    const char* path = std::getenv("KY_ODE_CALLS");
    if (!path || !*path)
        return;
    Dl_info info{};
    const char* caller = dladdr(from, &info) && info.dli_fname ? info.dli_fname : "?";
    if (const char* slash = std::strrchr(caller, '/'))
        caller = slash + 1;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %s\n", call, caller);
        std::fclose(file);
    }
}

} // namespace

KY_SPY_EXPORT int dInitODE2(unsigned int flags)
{
    kyNote("dInitODE2", __builtin_return_address(0));
    static const auto ode = kyOdeNext<int (*)(unsigned int)>("dInitODE2");
    return ode(flags);
}

KY_SPY_EXPORT dWorldID dWorldCreate()
{
    kyNote("dWorldCreate", __builtin_return_address(0));
    static const auto ode = kyOdeNext<dWorldID (*)()>("dWorldCreate");
    return ode();
}
