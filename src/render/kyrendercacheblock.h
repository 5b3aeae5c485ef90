#pragma once

#include "base/kycoreexport.h"

#include <cstdint>

// One block of the render cache: a single allocation holding a map of 1024 bytes followed by 1024
// units of 256 bytes. Map byte i tells what unit i is: free, the first unit of an allocation, or a
// further unit of the allocation that begins before it. The block has no lock of its own: the
// cache holds the mutex of the block's pool around every call. Blocks of different pools are
// changed by different threads at once, so each keeps its own cache line.
class KYCORE_EXPORT KyRenderCacheBlock
{
public:
    enum : int {
        UnitSize = 256,
        NumUnits = 1024,
        StorageSize = UnitSize * NumUnits,
        MapSize = NumUnits,
        BlockSize = MapSize + StorageSize
    };
    enum : unsigned char { FreeUnit = 0, FollowingUnit = 1, FirstUnit = 2 };

    // Throws "Out of Memory" when the block cannot be allocated.
    KyRenderCacheBlock();
    ~KyRenderCacheBlock();
    KyRenderCacheBlock(const KyRenderCacheBlock&) = delete;
    KyRenderCacheBlock& operator=(const KyRenderCacheBlock&) = delete;

    // The lowest run of units free units (first fit), marked as taken; null when none fits.
    unsigned char* alloc(int units);
    // Frees the allocation that begins at pointer; a pointer that does not begin one is refused
    // with a warning and frees nothing.
    void free(void* pointer);

    bool contains(const void* pointer) const
    {
        const unsigned char* p = static_cast<const unsigned char*>(pointer);
        return p >= storage() && p < storage() + StorageSize;
    }
    int getNumUsedUnits() const;
    // True when no unit is free; false says nothing about the room left.
    bool isFull() const { return m_firstFree >= NumUnits; }
    // The first unit; the units lie in the StorageSize bytes from here.
    const unsigned char* getStorage() const { return storage(); }

private:
    unsigned char* map() const { return m_memory; }
    unsigned char* storage() const { return m_memory + MapSize; }

    alignas(64) unsigned char* m_memory;
    // No free unit lies below this one: first fit starts its search here.
    int m_firstFree = 0;
    // The units of the allocation that begins at each first unit, so that a free need not read
    // the map's following bytes back (the wide reads stalled on the narrow stores that wrote them).
    std::uint16_t m_lengths[NumUnits];
};
