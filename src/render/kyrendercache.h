#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QMutex>

#include <atomic>
#include <vector>

class KyRenderCacheBlock;

// Pixel memory of the renderer's buckets: large blocks cut into 256-byte units, so that the
// thousands of same-sized buckets of a render neither fragment the heap nor pay one heap call
// each. Blocks are kept until the cache goes, so a long animation reuses them.
//
// Buckets are made on the renderer's threads and freed on the GUI thread. The blocks are kept in
// pools, each under a lock of its own, and every thread allocates from one pool (given out in
// turn at its first allocation): the renderer's threads then rarely wait for each other. A free
// finds its block in the list of all blocks, which only grows, without a lock (first where the
// calling thread last found one for the same stretch of addresses), and then takes the lock of
// that block's pool.
//
// A pool's lock is held for a few map bytes' work and is rarely contended (its renderer thread and
// the GUI thread's frees), so it spins, and yields the processor while another thread holds it: a
// mutex's unlock is a second locked instruction, and the four of a bucket's allocation and free were
// most of the pair's time.
class KYCORE_EXPORT KyRenderCache
{
public:
    // The largest allocation the cache serves: one whole block.
    enum : int { MaxAllocation = 0x40000, NumPools = 8 };

    KyRenderCache();
    ~KyRenderCache();
    KyRenderCache(const KyRenderCache&) = delete;
    KyRenderCache& operator=(const KyRenderCache&) = delete;

    // The first fit among the calling thread's pool's blocks, in creation order; null above
    // MaxAllocation (and for nothing at all). A block that cannot be made throws "Out of Memory".
    void* alloc(int bytes);
    // A null pointer is ignored; one that no block holds is refused with a warning.
    void free(void* pointer);

    int getNumBlocks() const;
    // Units taken in all blocks together.
    int getNumUsedUnits() const;

    // The process-wide cache, which lives from library load to unload.
    static KyRenderCache& instance();

private:
    struct alignas(64) Pool
    {
        // Taken by exchange, given back by a plain store; the const count takes it too.
        mutable std::atomic<bool> locked{false};
        // In creation order: allocations try them first to last.
        std::vector<KyRenderCacheBlock*> blocks;
        // No block before this one has a free unit: a frame's worth of full blocks was tried one
        // by one for every allocation.
        size_t firstOpen = 0;
    };
    // The block's storage is kept here too, so that finding a block reads nothing that the
    // threads allocating from other blocks write.
    struct Entry
    {
        const unsigned char* storage;
        KyRenderCacheBlock* block;
        int pool;
        // The block's place in its pool's list.
        int slot;
    };
    enum : int { EntriesPerChunk = 256, MaxChunks = 1024 };

    // The entry of the block that holds pointer, or null.
    const Entry* findEntry(const void* pointer) const;
    void addEntry(KyRenderCacheBlock* block, int pool, int slot);

    Pool m_pools[NumPools];
    // Every block in creation order, in chunks that never move: entries are written under the
    // registry mutex and published by the count.
    QMutex m_registryMutex;
    std::atomic<Entry*> m_chunks[MaxChunks] = {};
    std::atomic<int> m_numBlocks{0};
};
