#pragma once

// Counts every allocation of the process, so that a benchmark shows a reader that allocates per
// line or per token. Include it in exactly one source of a benchmark program: it replaces the
// global operator new and delete.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long long> kyBenchAllocations{0};

void* operator new(std::size_t size)
{
    kyBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
