#include "render/kyrendercacheblock.h"

#include <QtCore/QString>
#include <QtCore/QtAlgorithms>
#include <QtCore/QtGlobal>

#include <cstdlib>
#include <cstring>

namespace {

// The index of the lowest-addressed non-zero byte of a word read from memory.
inline int kyFirstByte(quint64 word)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return int(qCountTrailingZeroBits(word)) / 8;
#else
    return int(qCountLeadingZeroBits(word)) / 8;
#endif
}

// The first unit in [from, to) that is not free, or to; eight map bytes at a time.
inline int kyFirstTakenUnit(const unsigned char* map, int from, int to)
{
    int i = from;
    for (; i + 8 <= to; i += 8) {
        quint64 word;
        std::memcpy(&word, map + i, sizeof(word));
        if (word)
            return i + kyFirstByte(word);
    }
    for (; i < to; ++i) {
        if (map[i])
            return i;
    }
    return to;
}

} // namespace

KyRenderCacheBlock::KyRenderCacheBlock()
    : m_memory(static_cast<unsigned char*>(std::malloc(BlockSize)))
{
    if (!m_memory)
        throw QString(QStringLiteral("Out of Memory"));
    std::memset(m_memory, FreeUnit, MapSize);
}

KyRenderCacheBlock::~KyRenderCacheBlock()
{
    std::free(m_memory);
}

unsigned char* KyRenderCacheBlock::alloc(int units)
{
    if (units < 1 || units > NumUnits)
        return nullptr;
    unsigned char* const m = map();
    int start = m_firstFree;
    while (start + units <= NumUnits) {
        // The unit first fit starts from is usually free, and the search's wide load would wait
        // for the narrow stores that freed it.
        if (m[start] != FreeUnit) {
            const void* hit = std::memchr(m + start, FreeUnit, size_t(NumUnits - start));
            const int found = hit ? int(static_cast<const unsigned char*>(hit) - m) : NumUnits;
            // Searched from the lowest candidate, the search also tells where the first free
            // unit is (or that none is left, so the cache passes the block by).
            if (start == m_firstFree)
                m_firstFree = found;
            if (!hit)
                return nullptr;
            start = found;
        }
        if (start + units > NumUnits)
            return nullptr;
        const int end = kyFirstTakenUnit(m, start + 1, start + units);
        if (end == start + units) {
            m[start] = FirstUnit;
            if (units > 1)
                std::memset(m + start + 1, FollowingUnit, size_t(units - 1));
            m_lengths[start] = std::uint16_t(units);
            if (start == m_firstFree)
                m_firstFree = start + units;
            return storage() + size_t(start) * UnitSize;
        }
        // The run is too short: the next candidate lies past the taken unit that ended it.
        start = end + 1;
    }
    return nullptr;
}

void KyRenderCacheBlock::free(void* pointer)
{
    const qptrdiff offset = static_cast<unsigned char*>(pointer) - storage();
    const qptrdiff index = offset < 0 ? -1 : offset / UnitSize;
    if (index < 0 || index >= NumUnits) {
        qWarning("Out of range pointer passed to KyRenderCacheBlock::free()!");
        return;
    }
    unsigned char* const m = map();
    // Only the first byte of the first unit begins an allocation.
    if (m[index] != FirstUnit || offset % UnitSize != 0) {
        qWarning("Invalid pointer passed to KyRenderCacheBlock::free()!");
        return;
    }
    std::memset(m + index, FreeUnit, m_lengths[index]);
    if (index < m_firstFree)
        m_firstFree = int(index);
}

int KyRenderCacheBlock::getNumUsedUnits() const
{
    int used = 0;
    for (int i = 0; i < NumUnits; ++i)
        used += map()[i] != FreeUnit;
    return used;
}
