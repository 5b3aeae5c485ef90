#include "shapes/kyindexlist.h"

#include <algorithm>

#include "base/kyscriptownership.h"

// A list is a group of its mesh, which frees it, never by a parent: scripts only look at it.
KyIndexList::KyIndexList()
    : KyBase(nullptr, nullptr)
{
    KyScriptOwnership::keep(this);
}

KyIndexList::KyIndexList(const KyIndexList& other)
    : KyBase(nullptr, nullptr)
    , m_indices(other.m_indices)
{
    KyScriptOwnership::keep(this);
}

KyIndexList& KyIndexList::operator=(const KyIndexList& other)
{
    m_indices = other.m_indices;
    return *this;
}

KyIndexList::~KyIndexList() = default;

const int* KyIndexList::getIndicesPtr() const
{
    return m_indices.getValues();
}

int* KyIndexList::setCount(int n)
{
    m_indices.setCount(n);
    return m_indices.getValuesUnlocked();
}

void KyIndexList::preSizeArray(int n)
{
    m_indices.preSize(n);
}

void KyIndexList::addIndex(int idx)
{
    // A list filled one index at a time (a group of a mesh read face by face) grows by its size at
    // least, so that filling it stays linear and copies each entry about once.
    const int capacity = m_indices.getCapacity();
    if (m_indices.count() >= capacity) [[unlikely]]
        m_indices.preSize(capacity + std::max(kBlockSize, capacity));
    m_indices.add(idx);
}

bool KyIndexList::removeIndex(int idx)
{
    return m_indices.remove(idx);
}

bool KyIndexList::removeComponent(int idx)
{
    int position = 0;
    const bool found = m_indices.findPosition(idx, position);
    int* values = m_indices.getValuesUnlocked();
    const int n = m_indices.count();
    for (int i = position; i < n; ++i)
        --values[i];
    if (found)
        m_indices.removeByIndex(position, 1);
    return found;
}

void KyIndexList::clear()
{
    m_indices.clear();
}

int KyIndexList::count() const
{
    return m_indices.count();
}

int KyIndexList::getIndex(int i) const
{
    return m_indices[i];
}
