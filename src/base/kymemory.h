#pragma once

#include "base/kycoreexport.h"

#include <cstddef>

// Memory that one library allocates and another frees goes through the core's allocator, so every
// module agrees on the heap.
extern "C" {
KYCORE_EXPORT void* kyMalloc(size_t size);
KYCORE_EXPORT void kyFree(void* pointer);
}
