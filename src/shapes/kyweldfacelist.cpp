/*
 * Manages an int array that each list owns alone, taken from kyMalloc and released with kyFree.
 * Copying duplicates the faces, moving passes the array on, and both constructors start empty and
 * reuse the matching assignment. The six counts travel along, but append leaves them alone, so the
 * caller keeps them in step.
 */
#include "shapes/kyweldfacelist.h"

#include "base/kymemory.h"

#include <QtCore/QString>

#include <algorithm>
#include <cstring>
#include <utility>

KyWeldFaceList::KyWeldFaceList(const KyWeldFaceList& other)
{
    *this = other;
}

KyWeldFaceList& KyWeldFaceList::operator=(const KyWeldFaceList& other)
{
    if (this == &other)
        return *this;
    // Takes the other's capacity, not its count: with room for 16, copying 20 faces from a list
    // with room for 32 gives 32, while copying 10 keeps 16. Allocating before freeing leaves this
    // list intact when memory runs out.
    if (m_capacity < other.m_count) {
        int* grown = static_cast<int*>(kyMalloc(size_t(other.m_capacity) * sizeof(int)));
        if (!grown)
            throw QString(QStringLiteral("Out of Memory"));
        kyFree(m_faces);
        m_faces = grown;
        m_capacity = other.m_capacity;
    }
    if (other.m_count > 0)
        std::memcpy(m_faces, other.m_faces, size_t(other.m_count) * sizeof(int));
    m_count = other.m_count;
    std::copy(other.m_counts, other.m_counts + 6, m_counts);
    return *this;
}

KyWeldFaceList::KyWeldFaceList(KyWeldFaceList&& other) noexcept
{
    *this = std::move(other);
}

KyWeldFaceList& KyWeldFaceList::operator=(KyWeldFaceList&& other) noexcept
{
    if (this == &other)
        return *this;
    kyFree(m_faces);
    m_faces = std::exchange(other.m_faces, nullptr);
    m_count = std::exchange(other.m_count, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    std::copy(other.m_counts, other.m_counts + 6, m_counts);
    // With its counts zeroed too, the source is a valid empty list that append can fill again.
    std::fill(other.m_counts, other.m_counts + 6, 0);
    return *this;
}

KyWeldFaceList::~KyWeldFaceList()
{
    kyFree(m_faces);
}

void KyWeldFaceList::append(int face)
{
    if (m_count == m_capacity) {
        const int capacity = m_capacity + growth;
        int* grown = static_cast<int*>(kyMalloc(size_t(capacity) * sizeof(int)));
        if (!grown)
            throw QString(QStringLiteral("Out of Memory"));
        if (m_count > 0)
            std::memcpy(grown, m_faces, size_t(m_count) * sizeof(int));
        kyFree(m_faces);
        m_faces = grown;
        m_capacity = capacity;
    }
    m_faces[m_count++] = face;
}

void KyWeldFaceList::clear()
{
    m_count = 0;
    std::fill(m_counts, m_counts + 6, 0);
}
