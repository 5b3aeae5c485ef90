#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "base/kytsharedpointer.h"
#include "shapes/kymap.h"

class KyVec3;
class KyVertexMap;

// Fills a vertex map face corner by face corner: the first value a vertex gets is its own, and a
// later corner whose value differs from it, in any component, becomes a discontinuous value for
// that face. So a seam costs only the values that really differ.
class KYCORE_EXPORT KyVertexMapBuilder
{
public:
    // A map of numVerts values, each the default of the type (zero) or the value given.
    KyVertexMapBuilder(int numVerts, KyMap::MapType type = KyMap::FLOAT_MAP);
    KyVertexMapBuilder(int numVerts, float value);
    KyVertexMapBuilder(int numVerts, float x, float y);
    KyVertexMapBuilder(int numVerts, float x, float y, float z);
    KyVertexMapBuilder(int numVerts, int value);
    KyVertexMapBuilder(int numVerts, short value);
    ~KyVertexMapBuilder();
    KyVertexMapBuilder(const KyVertexMapBuilder&) = delete;
    KyVertexMapBuilder& operator=(const KyVertexMapBuilder&) = delete;

    void setFloatValue(int vertexIdx, int facetIdx, float value);
    void setPnt2Value(int vertexIdx, int facetIdx, const float value[2]);
    void setPnt2Vec(int vertexIdx, int facetIdx, const KyVec3& value);
    void setPnt3Value(int vertexIdx, int facetIdx, const float value[3]);
    void setPnt3Vec(int vertexIdx, int facetIdx, const KyVec3& value);
    void setIntValue(int vertexIdx, int facetIdx, int value);
    void setShortValue(int vertexIdx, int facetIdx, short value);

    // The map being built; null when the type was unknown. It outlives the builder while the
    // caller holds a reference.
    KyVertexMap* getMap() const;

private:
    // Makes the map of the type with numVerts copies of the value (a value of the type's size).
    void make(int numVerts, KyMap::MapType type, const void* value);
    // The vertex's use count before this corner, counted up by one.
    int use(int vertexIdx);

    int m_numVerts = 0;
    KyTSharedPointer<KyVertexMap> m_map;
    KyTArray<int> m_uses{8};
};
