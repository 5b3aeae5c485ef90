#pragma once

#include "base/kymemory.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <cstddef>
#include <cstdint>

// Helpers shared by the container templates.

// The capacity after growing by n elements of elementSize bytes. A count read from a file can be
// anything, so a size that no longer fits an int or the address space throws before anything is
// allocated, and the container keeps what it held.
inline int kyTContainerGrownCapacity(int capacity, int n, size_t elementSize)
{
    const int64_t grown = int64_t(capacity) + int64_t(n < 0 ? 0 : n);
    if (grown > INT_MAX || size_t(grown) > size_t(PTRDIFF_MAX) / (elementSize ? elementSize : 1))
        throw QString::fromLatin1("Out of Memory");
    return int(grown);
}

// The smallest power of two not below n (1 for n up to 1); blocks of the block array and the stack
// are addressed by shift and mask.
inline int kyTContainerBlockSize(int n)
{
    int size = 1;
    while (size < n && size < (1 << 30))
        size <<= 1;
    return size;
}

inline int kyTContainerLog2(int powerOfTwo)
{
    int shift = 0;
    while ((1 << shift) < powerOfTwo)
        ++shift;
    return shift;
}

// What indexing an empty container hands back: a default element kept for that purpose, reset on
// every use, so that a caller who writes through the reference reaches no memory of any array.
template <class T>
T& kyTContainerFallback()
{
    static T element;
    element = T();
    return element;
}

// Whether p points into the storage of capacity elements (a value about to be appended may be one
// of the array's own, which growth would free).
template <class T>
bool kyTContainerHolds(const T* values, int capacity, const T* p)
{
    const std::less<const T*> before;
    return values && !before(p, values) && before(p, values + capacity);
}

// A negative count handed to preSize or setCount is reported and taken as 0.
inline int kyTContainerCount(int n, const char* preSizeOrSetCount)
{
    if (n >= 0)
        return n;
    qWarning("Count less than 0 specifed in KyTArray::%s()", preSizeOrSetCount);
    return 0;
}

// Removal from the raw block of a simple or sorted array: the tail moves down, count shrinks.
// badStart and tooMany are the array's own message texts.
template <class T>
void kyTContainerRemoveRaw(T* values, int& count, int start, int n, const char* badStart,
                           const char* tooMany)
{
    if (start < 0 || start >= count) {
        qWarning("%s", badStart);
        return;
    }
    if (n <= 0)
        return;
    if (int64_t(start) + n > count) {
        qWarning("%s", tooMany);
        n = count - start;
    }
    std::memmove(static_cast<void*>(values + start), values + start + n,
                 size_t(count - start - n) * sizeof(T));
    count -= n;
}

// Makes room in the block table of a block array or stack for n more blocks: the table grows by
// max(n, 16) pointers.
template <class T>
void kyTContainerReserveBlocks(T**& table, int& capacity, int allocated, int n)
{
    if (int64_t(allocated) + n < capacity)
        return;
    const int grown = kyTContainerGrownCapacity(capacity, std::max(n, 16), sizeof(T*));
    T** newTable = static_cast<T**>(kyMalloc(size_t(grown) * sizeof(T*)));
    if (!newTable)
        throw QString::fromLatin1("Out of Memory");
    std::copy(table, table + allocated, newTable);
    kyFree(table);
    table = newTable;
    capacity = grown;
}
