#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QMutex>

#include <vector>

class KyRenderCacheBlock;

// Pixel memory of the renderer's buckets: large blocks cut into 256-byte units, so that the
// thousands of same-sized buckets of a render neither fragment the heap nor pay one heap call
// each. Buckets are made on the renderer's threads and freed on the GUI thread, so every call
// holds the cache's mutex. Blocks are kept until the cache goes, so a long animation reuses them.
class KYCORE_EXPORT KyRenderCache
{
public:
    // The largest allocation the cache serves: one whole block.
    enum : int { MaxAllocation = 0x40000 };

    KyRenderCache();
    ~KyRenderCache();
    KyRenderCache(const KyRenderCache&) = delete;
    KyRenderCache& operator=(const KyRenderCache&) = delete;

    // Null above MaxAllocation (and for nothing at all); a block that cannot be made throws
    // "Out of Memory".
    void* alloc(int bytes);
    // A null pointer is ignored; one that no block holds is refused with a warning.
    void free(void* pointer);

    int getNumBlocks() const;
    // Units taken in all blocks together.
    int getNumUsedUnits() const;

    // The process-wide cache, which lives from library load to unload.
    static KyRenderCache& instance();

private:
    mutable QMutex m_mutex;
    // In creation order: allocations try them first to last.
    std::vector<KyRenderCacheBlock*> m_blocks;
};
