#include "render/kyrendercache.h"

#include "base/kyapp.h"
#include "render/kyrendercacheblock.h"

#include <QtCore/QMutexLocker>

#include <algorithm>
#include <new>
#include <thread>

namespace {

KyRenderCache kyRenderCache;

// The calling thread's pool, or -1 before its first allocation. The core library is loaded with
// the program, so its thread variables sit in the static block, which a plain read reaches: the
// general model's look-up call was a fifth of a small bucket's allocation.
[[gnu::tls_model("initial-exec")]] thread_local int kyRenderCachePoolIndex = -1;

// Where the calling thread last found the block of a pointer, by the pointer's storage window.
constexpr unsigned KyFreeHints = 64;
// The blocks every free looks at before the hints.
constexpr int KyFirstBlocksSearched = 16;
struct KyFreeHint
{
    const KyRenderCache* cache;
    int index;
};
[[gnu::tls_model("initial-exec")]] thread_local KyFreeHint kyFreeHint[KyFreeHints] = {};

// The pool of the calling thread, given out in turn when it first allocates.
int kyRenderCachePool()
{
    if (kyRenderCachePoolIndex < 0) {
        static std::atomic<int> next{0};
        kyRenderCachePoolIndex = next.fetch_add(1, std::memory_order_relaxed) % KyRenderCache::NumPools;
    }
    return kyRenderCachePoolIndex;
}

// Holds a pool's lock for its scope.
class KyPoolLock
{
public:
    explicit KyPoolLock(std::atomic<bool>& locked)
        : m_locked(locked)
    {
        while (m_locked.exchange(true, std::memory_order_acquire)) {
            // Waits reading, so that the waiting thread does not take the line from the holder.
            while (m_locked.load(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }
    ~KyPoolLock() { m_locked.store(false, std::memory_order_release); }
    KyPoolLock(const KyPoolLock&) = delete;
    KyPoolLock& operator=(const KyPoolLock&) = delete;

private:
    std::atomic<bool>& m_locked;
};

} // namespace

KyRenderCache::KyRenderCache() = default;

KyRenderCache::~KyRenderCache()
{
    const int count = m_numBlocks.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        delete m_chunks[i / EntriesPerChunk].load(std::memory_order_relaxed)[i % EntriesPerChunk].block;
    for (std::atomic<Entry*>& chunk : m_chunks)
        delete[] chunk.load(std::memory_order_relaxed);
}

KyRenderCache& KyRenderCache::instance()
{
    return kyRenderCache;
}

void KyRenderCache::addEntry(KyRenderCacheBlock* block, int pool, int slot)
{
    QMutexLocker lock(&m_registryMutex);
    const int index = m_numBlocks.load(std::memory_order_relaxed);
    if (index >= EntriesPerChunk * MaxChunks)
        throw QString(QStringLiteral("Out of Memory"));
    Entry* chunk = m_chunks[index / EntriesPerChunk].load(std::memory_order_relaxed);
    if (!chunk) {
        chunk = new (std::nothrow) Entry[EntriesPerChunk];
        if (!chunk)
            throw QString(QStringLiteral("Out of Memory"));
        m_chunks[index / EntriesPerChunk].store(chunk, std::memory_order_relaxed);
    }
    chunk[index % EntriesPerChunk] = {block->getStorage(), block, pool, slot};
    m_numBlocks.store(index + 1, std::memory_order_release);
}

const KyRenderCache::Entry* KyRenderCache::findEntry(const void* pointer) const
{
    const unsigned char* p = static_cast<const unsigned char*>(pointer);
    const int count = m_numBlocks.load(std::memory_order_acquire);
    const auto holds = [this, p](int i) {
        const Entry& entry = m_chunks[i / EntriesPerChunk].load(std::memory_order_relaxed)[i % EntriesPerChunk];
        return p >= entry.storage && p < entry.storage + KyRenderCacheBlock::StorageSize ? &entry : nullptr;
    };
    // The first blocks are where first fit puts most of an ordinary render's buckets.
    const int first = std::min(count, KyFirstBlocksSearched);
    for (int i = 0; i < first; ++i)
        if (const Entry* entry = holds(i))
            return entry;
    // Then the block the calling thread last found for the pointer's stretch of addresses: with a
    // frame's worth of blocks kept, the frees come from the few that the renderer's threads are
    // cutting at the time, and the whole list was searched for most of them.
    const unsigned hint = unsigned(reinterpret_cast<quintptr>(p) / KyRenderCacheBlock::StorageSize) % KyFreeHints;
    const int hinted = kyFreeHint[hint].cache == this ? kyFreeHint[hint].index : -1;
    if (hinted >= first && hinted < count)
        if (const Entry* entry = holds(hinted))
            return entry;
    for (int i = first; i < count; ++i) {
        if (const Entry* entry = holds(i)) {
            kyFreeHint[hint] = {this, i};
            return entry;
        }
    }
    return nullptr;
}

void* KyRenderCache::alloc(int bytes)
{
    if (bytes < 1 || bytes > MaxAllocation)
        return nullptr;
    const int units = (bytes + KyRenderCacheBlock::UnitSize - 1) / KyRenderCacheBlock::UnitSize;
    const int poolIndex = kyRenderCachePool();
    Pool& pool = m_pools[poolIndex];
    unsigned char* result = nullptr;
    {
        KyPoolLock lock(pool.locked);
        while (pool.firstOpen < pool.blocks.size() && pool.blocks[pool.firstOpen]->isFull())
            ++pool.firstOpen;
        for (size_t i = pool.firstOpen; i < pool.blocks.size(); ++i) {
            if ((result = pool.blocks[i]->alloc(units)))
                return result;
        }
        auto* block = new (std::nothrow) KyRenderCacheBlock();
        if (!block)
            throw QString(QStringLiteral("Out of Memory"));
        try {
            addEntry(block, poolIndex, int(pool.blocks.size()));
        } catch (...) {
            delete block;
            throw;
        }
        pool.blocks.push_back(block);
        result = block->alloc(units);
    }
    // Written after the lock is given up, since the log may write its file. The log takes lines
    // from any thread, and a renderer thread is where this usually runs.
    if (kyApp)
        kyApp->log(QStringLiteral("Created RenderCacheBlock"));
    return result;
}

void KyRenderCache::free(void* pointer)
{
    if (!pointer)
        return;
    const Entry* entry = findEntry(pointer);
    if (!entry) {
        qWarning("KyRenderCache::free() called with invalid pointer!");
        return;
    }
    Pool& pool = m_pools[entry->pool];
    KyPoolLock lock(pool.locked);
    entry->block->free(pointer);
    if (size_t(entry->slot) < pool.firstOpen)
        pool.firstOpen = size_t(entry->slot);
}

int KyRenderCache::getNumBlocks() const
{
    return m_numBlocks.load(std::memory_order_acquire);
}

int KyRenderCache::getNumUsedUnits() const
{
    int used = 0;
    for (const Pool& pool : m_pools) {
        KyPoolLock lock(pool.locked);
        for (const KyRenderCacheBlock* block : pool.blocks)
            used += block->getNumUsedUnits();
    }
    return used;
}
