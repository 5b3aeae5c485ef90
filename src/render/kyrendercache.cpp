#include "render/kyrendercache.h"

#include "base/kyapp.h"
#include "render/kyrendercacheblock.h"

#include <QtCore/QMutexLocker>

#include <new>

static KyRenderCache kyRenderCache;

KyRenderCache::KyRenderCache() = default;

KyRenderCache::~KyRenderCache()
{
    for (KyRenderCacheBlock* block : m_blocks)
        delete block;
}

KyRenderCache& KyRenderCache::instance()
{
    return kyRenderCache;
}

void* KyRenderCache::alloc(int bytes)
{
    if (bytes < 1 || bytes > MaxAllocation)
        return nullptr;
    const int units = (bytes + KyRenderCacheBlock::UnitSize - 1) / KyRenderCacheBlock::UnitSize;
    unsigned char* result = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        for (KyRenderCacheBlock* block : m_blocks) {
            if ((result = block->alloc(units)))
                return result;
        }
        auto* block = new (std::nothrow) KyRenderCacheBlock();
        if (!block)
            throw QString(QStringLiteral("Out of Memory"));
        m_blocks.push_back(block);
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
    QMutexLocker lock(&m_mutex);
    for (KyRenderCacheBlock* block : m_blocks) {
        if (block->contains(pointer)) {
            block->free(pointer);
            return;
        }
    }
    qWarning("KyRenderCache::free() called with invalid pointer!");
}

int KyRenderCache::getNumBlocks() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_blocks.size());
}

int KyRenderCache::getNumUsedUnits() const
{
    QMutexLocker lock(&m_mutex);
    int used = 0;
    for (const KyRenderCacheBlock* block : m_blocks)
        used += block->getNumUsedUnits();
    return used;
}
