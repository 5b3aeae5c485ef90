/*
 * Builds a vertex map in one pass over the face corners. The constructors all go through make(),
 * which creates the map, fills it with the default and sets a use count of zero for each vertex. A
 * setter asks use() whether this is the vertex's first corner: if so it writes the vertex's own
 * entry, else it compares with that entry and appends a per-face value when they differ. The
 * setter called must match the map's type.
 */
#include "shapes/kyvertexmapbuilder.h"

#include "base/kyvec3.h"
#include "shapes/kyvertexmap.h"

#include <cstring>

KyVertexMapBuilder::KyVertexMapBuilder(int numVerts, KyMap::MapType type)
{
    // Three float zeros serve every type, since the same bytes also read as an int or short 0.
    const float zero[3] = {0, 0, 0};
    make(numVerts, type, zero);
}

KyVertexMapBuilder::KyVertexMapBuilder(int numVerts, float value)
{
    make(numVerts, KyMap::FLOAT_MAP, &value);
}

KyVertexMapBuilder::KyVertexMapBuilder(int numVerts, float x, float y)
{
    const float v[2] = {x, y};
    make(numVerts, KyMap::FLOAT2_MAP, v);
}

KyVertexMapBuilder::KyVertexMapBuilder(int numVerts, float x, float y, float z)
{
    const float v[3] = {x, y, z};
    make(numVerts, KyMap::FLOAT3_MAP, v);
}

KyVertexMapBuilder::KyVertexMapBuilder(int numVerts, int value)
{
    make(numVerts, KyMap::INT_MAP, &value);
}

KyVertexMapBuilder::KyVertexMapBuilder(int numVerts, short value)
{
    make(numVerts, KyMap::SHORT_MAP, &value);
}

KyVertexMapBuilder::~KyVertexMapBuilder() = default;

void KyVertexMapBuilder::make(int numVerts, KyMap::MapType type, const void* value)
{
    // The range test relies on FLOAT_MAP and SHORT_MAP being the first and last of the accepted
    // types. An unknown type leaves m_map null, and the setters then do nothing.
    if (type < KyMap::FLOAT_MAP || type > KyMap::SHORT_MAP) {
        qWarning("Unrecognized Map Type passed to KyVertexMapBuilder::KyVertexMapBuilder()");
        return;
    }
    m_numVerts = numVerts < 0 ? 0 : numVerts;
    m_map = new KyVertexMap(type);
    m_map->setNumValues(m_numVerts);
    m_uses.setCount(m_numVerts);
    int* uses = m_uses.getValuesUnlocked();
    for (int i = 0; i < m_numVerts; ++i)
        uses[i] = 0;
    // Every value starts as the default: the type's own family stores both.
    switch (type) {
    case KyMap::FLOAT_MAP: {
        float v;
        std::memcpy(&v, value, sizeof v);
        m_map->setDefaultFloatValue(v);
        float* values = m_map->getFloatArrayPtr();
        for (int i = 0; i < m_numVerts; ++i)
            values[i] = v;
        break;
    }
    case KyMap::FLOAT2_MAP:
    case KyMap::FLOAT3_MAP: {
        const int dims = type == KyMap::FLOAT2_MAP ? 2 : 3;
        const auto* v = static_cast<const float*>(value);
        if (dims == 2)
            m_map->setDefaultPnt2Value(v);
        else
            m_map->setDefaultPnt3Value(v);
        float* values = dims == 2 ? m_map->getPnt2ArrayPtr() : m_map->getPnt3ArrayPtr();
        // Entries are packed: with 3 floats each, vertex 2 starts at float 6.
        for (int i = 0; i < m_numVerts; ++i)
            std::memcpy(values + size_t(i) * size_t(dims), v, size_t(dims) * sizeof(float));
        break;
    }
    case KyMap::INT_MAP: {
        int v;
        // Copied bytewise, because value may point at the float zeros of the first constructor and
        // not at an int.
        std::memcpy(&v, value, sizeof v);
        m_map->setDefaultIntValue(v);
        int* values = m_map->getIntArrayPtr();
        for (int i = 0; i < m_numVerts; ++i)
            values[i] = v;
        break;
    }
    case KyMap::SHORT_MAP: {
        short v;
        std::memcpy(&v, value, sizeof v);
        m_map->setDefaultShortValue(v);
        short* values = m_map->getShortArrayPtr();
        for (int i = 0; i < m_numVerts; ++i)
            values[i] = v;
        break;
    }
    }
}

int KyVertexMapBuilder::use(int vertexIdx)
{
    // Uses are counted because a first value may equal the default: it still claims the vertex, so
    // a later, different value is appended and does not overwrite it. vertexIdx must lie below the
    // numVerts given to the constructor.
    int& uses = m_uses[vertexIdx];
    return uses++;
}

KyVertexMap* KyVertexMapBuilder::getMap() const
{
    return m_map.getPointer();
}

void KyVertexMapBuilder::setFloatValue(int vertexIdx, int facetIdx, float value)
{
    if (!m_map)
        return;
    if (use(vertexIdx) == 0)
        m_map->setFloatValue(vertexIdx, value);
    else if (m_map->getFloatValue(vertexIdx) != value)
        m_map->addDctFloatValue(vertexIdx, facetIdx, value);
}

void KyVertexMapBuilder::setPnt2Value(int vertexIdx, int facetIdx, const float value[2])
{
    if (!m_map)
        return;
    // In a map of 8 vertices, let vertex 3 get (0, 0) on face 0, (1, 0) on face 1 and (0, 0) on
    // face 2. Face 0 sets entry 3, face 1 appends entry 8, and face 2 matches entry 3 and adds
    // nothing. Another (1, 0) on face 3 would append entry 9, as appended values are not searched
    // for a match.
    if (use(vertexIdx) == 0) {
        m_map->setPnt2Value(vertexIdx, value);
        return;
    }
    // Read without a null check, so the map must be of type FLOAT2_MAP.
    const float* stored = m_map->getPnt2Value(vertexIdx);
    if (stored[0] != value[0] || stored[1] != value[1])
        m_map->addDctPnt2Value(vertexIdx, facetIdx, value);
}

void KyVertexMapBuilder::setPnt2Vec(int vertexIdx, int facetIdx, const KyVec3& value)
{
    const float v[2] = {value.x, value.y};
    setPnt2Value(vertexIdx, facetIdx, v);
}

void KyVertexMapBuilder::setPnt3Value(int vertexIdx, int facetIdx, const float value[3])
{
    if (!m_map)
        return;
    if (use(vertexIdx) == 0) {
        m_map->setPnt3Value(vertexIdx, value);
        return;
    }
    const float* stored = m_map->getPnt3Value(vertexIdx);
    if (stored[0] != value[0] || stored[1] != value[1] || stored[2] != value[2])
        m_map->addDctPnt3Value(vertexIdx, facetIdx, value);
}

void KyVertexMapBuilder::setPnt3Vec(int vertexIdx, int facetIdx, const KyVec3& value)
{
    const float v[3] = {value.x, value.y, value.z};
    setPnt3Value(vertexIdx, facetIdx, v);
}

void KyVertexMapBuilder::setIntValue(int vertexIdx, int facetIdx, int value)
{
    if (!m_map)
        return;
    if (use(vertexIdx) == 0)
        m_map->setIntValue(vertexIdx, value);
    else if (m_map->getIntValue(vertexIdx) != value)
        m_map->addDctIntValue(vertexIdx, facetIdx, value);
}

void KyVertexMapBuilder::setShortValue(int vertexIdx, int facetIdx, short value)
{
    if (!m_map)
        return;
    if (use(vertexIdx) == 0)
        m_map->setShortValue(vertexIdx, value);
    else if (m_map->getShortValue(vertexIdx) != value)
        m_map->addDctShortValue(vertexIdx, facetIdx, value);
}
