/*
 * Keeps a vertex index and, for each listed face, the map entry the vertex uses there. setIndex()
 * has to come first on a null handle, since it alone makes the record that the other methods read
 * or change. Position i of the face list belongs to position i of the map list, so adding and
 * removing work on both. Copies share one record, and a change made through one handle shows in
 * the others.
 */
#include "shapes/kydctvertex.h"

#include "base/kyrefcounteditem.h"

// The record behind the handles: the vertex and its (face, map entry) pairs in parallel lists.
class KyDctVertexData : public KyRefCountedItem
{
public:
    int index = -1;
    KyTArray<int> facets{8};
    KyTArray<int> mapIndices{8};
};

KyDctVertex::KyDctVertex() = default;
KyDctVertex::KyDctVertex(const KyDctVertex& other) = default;
KyDctVertex& KyDctVertex::operator=(const KyDctVertex& other) = default;
KyDctVertex::~KyDctVertex() = default;

bool KyDctVertex::isValid() const
{
    return !m_data.isNull();
}

void KyDctVertex::setIndex(int index)
{
    // A copy taken while the handle was null does not join the record made here; only later copies
    // share it.
    if (m_data.isNull())
        m_data = new KyDctVertexData;
    m_data->index = index;
}

int KyDctVertex::getIndex() const
{
    return m_data.isNull() ? -1 : m_data->index;
}

int KyDctVertex::getNumFacets() const
{
    return m_data.isNull() ? 0 : m_data->facets.count();
}

int KyDctVertex::getFacetIndex(int i) const
{
    if (m_data.isNull() || i < 0 || i >= m_data->facets.count())
        return -1;
    return m_data->facets.getValues()[i];
}

int KyDctVertex::getMapIndex(int i) const
{
    if (m_data.isNull() || i < 0 || i >= m_data->mapIndices.count())
        return -1;
    return m_data->mapIndices.getValues()[i];
}

const KyTArray<int>* KyDctVertex::getFacetIndices() const
{
    // Points into the shared record, so it is good only while some handle still holds that record.
    return m_data.isNull() ? nullptr : &m_data->facets;
}

const KyTArray<int>* KyDctVertex::getMapIndices() const
{
    return m_data.isNull() ? nullptr : &m_data->mapIndices;
}

int KyDctVertex::findFacet(int facetIdx) const
{
    return m_data.isNull() ? -1 : m_data->facets.find(facetIdx);
}

void KyDctVertex::setFacetMapIdx(int facetIdx, int mapIdx)
{
    if (m_data.isNull())
        return;
    // Looking the face up first keeps it listed once, so find() leads to its only entry.
    const int at = m_data->facets.find(facetIdx);
    if (at >= 0 && at < m_data->mapIndices.count()) {
        m_data->mapIndices[at] = mapIdx;
        return;
    }
    if (at >= 0)
        return;
    m_data->facets.append(facetIdx);
    m_data->mapIndices.append(mapIdx);
}

void KyDctVertex::removeFacet(int facetIdx)
{
    if (m_data.isNull())
        return;
    const int at = m_data->facets.find(facetIdx);
    if (at < 0)
        return;
    // Both lists lose the same position, which keeps later pairs matched: dropping face 7 from
    // faces 3, 7, 9 with entries 10, 11, 12 leaves 3, 9 with 10, 12.
    m_data->facets.removeByIndex(at, 1);
    if (at < m_data->mapIndices.count())
        m_data->mapIndices.removeByIndex(at, 1);
}
