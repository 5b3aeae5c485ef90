/*
 * Wraps malloc and free: new blocks are uninitialised, and freeing null does nothing.
 */
#include "base/kymemory.h"

#include <cstdlib>

extern "C" {

void* kyMalloc(size_t size)
{
    return std::malloc(size);
}

void kyFree(void* pointer)
{
    std::free(pointer);
}
}
