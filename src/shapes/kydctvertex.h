#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "base/kytsharedpointer.h"

class KyDctVertexData;

// A vertex that takes other values on some of its faces (a UV seam): for each such face, the map
// entry used there. A small handle to shared data: copies share it, and the data goes with the
// last handle. A null handle is invalid.
class KYCORE_EXPORT KyDctVertex
{
public:
    KyDctVertex();
    KyDctVertex(const KyDctVertex& other);
    KyDctVertex& operator=(const KyDctVertex& other);
    ~KyDctVertex();

    bool isValid() const;
    // Makes the shared data when the handle is null.
    void setIndex(int index);
    // -1 for a null handle.
    int getIndex() const;
    int getNumFacets() const;
    // -1 for a null handle or a bad position.
    int getFacetIndex(int i) const;
    int getMapIndex(int i) const;
    // Null for a null handle.
    const KyTArray<int>* getFacetIndices() const;
    const KyTArray<int>* getMapIndices() const;
    // The position of the face in the facet list, or -1.
    int findFacet(int facetIdx) const;
    // Replaces the face's map index, or appends the pair; a null handle does nothing.
    void setFacetMapIdx(int facetIdx, int mapIdx);
    void removeFacet(int facetIdx);

    // Handles are equal when they share their data.
    bool operator==(const KyDctVertex& other) const { return m_data.getPointer() == other.m_data.getPointer(); }

private:
    KyTSharedPointer<KyDctVertexData> m_data;
};
