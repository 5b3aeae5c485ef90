#pragma once

// ODE's own definition of a call that a definition in this program stands in front of: the next
// one in the search order after the caller's.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

template <typename F> F kyOdeNext(const char* name)
{
    static_assert(sizeof(F) == sizeof(void*));
    void* symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        std::fprintf(stderr, "ODE's %s is not loaded\n", name);
        std::abort();
    }
    F function;
    std::memcpy(&function, &symbol, sizeof(F));
    return function;
}
