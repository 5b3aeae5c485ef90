// The buffer objects a polygon mesh is drawn from: positions, normals and UVs laid out per drawn
// vertex (the mesh vertices, then a copy of a vertex for each further UV it has), and the element
// buffers of each material group.
#include "base/kyapp.h"
#include "base/kygldiagnostics.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolymesh_p.h"

#include <cstdint>
#include <vector>

namespace {

// Meshes and material groups of fewer vertices are not worth a buffer.
constexpr int kyPolyMeshMinVBOVerts = 20;
// A mesh vertex no face of a drawn group has reached yet.
constexpr int kyPolyMeshUnusedUV = -666;
constexpr unsigned int kyPolyMeshStreamDraw = 0x88E0;
constexpr unsigned int kyPolyMeshStaticDraw = 0x88E4;
constexpr unsigned int kyPolyMeshTriangles = 4;
constexpr unsigned int kyPolyMeshQuads = 7;

// Position of each split (vertex, UV) pair in the extra table: open addressing on the packed
// pair, so a corner on a seam costs one probe instead of a walk of the table.
class KySplitVertexIndex
{
public:
    // The pair's position; absent pairs get next, and found is false.
    int findOrAdd(int vertex, int uv, int next, bool& found)
    {
        if (2 * (m_used + 1) > int(m_keys.size()))
            grow();
        const uint64_t key = (uint64_t(uint32_t(vertex)) << 32) | uint32_t(uv);
        const size_t mask = m_keys.size() - 1;
        for (size_t slot = hash(key) & mask;; slot = (slot + 1) & mask) {
            if (m_values[slot] < 0) {
                m_keys[slot] = key;
                m_values[slot] = next;
                ++m_used;
                found = false;
                return next;
            }
            if (m_keys[slot] == key) {
                found = true;
                return m_values[slot];
            }
        }
    }

private:
    static size_t hash(uint64_t key)
    {
        key ^= key >> 29;
        key *= 0xBF58476D1CE4E5B9ull;
        key ^= key >> 32;
        return size_t(key);
    }

    void grow()
    {
        std::vector<uint64_t> keys(std::max<size_t>(64, m_keys.size() * 2));
        std::vector<int> values(keys.size(), -1);
        const size_t mask = keys.size() - 1;
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (m_values[i] < 0)
                continue;
            size_t slot = hash(m_keys[i]) & mask;
            while (values[slot] >= 0)
                slot = (slot + 1) & mask;
            keys[slot] = m_keys[i];
            values[slot] = m_values[i];
        }
        m_keys.swap(keys);
        m_values.swap(values);
    }

    std::vector<uint64_t> m_keys;
    std::vector<int> m_values;
    int m_used = 0;
};

void kyPolyMeshUploadElements(KyTArray<KyPrimIndexBuffer>& list, const std::vector<uint32_t>& indices, unsigned int mode)
{
    if (indices.empty())
        return;
    KyPrimIndexBuffer record;
    record.setCount(int(indices.size()));
    record.setMode(mode);
    record.getBuffer()->setData(qint64(indices.size()) * qint64(sizeof(uint32_t)), indices.data(), kyPolyMeshStaticDraw);
    list.append(record);
}

// Entry i of a group's list, or null when the list names a face that is gone: material groups
// are rebuilt only at the next finishEdit or finishLoad, so a removal leaves them behind.
template <class T>
const T* kyPolyMeshFace(const T* records, int count, const int* list, int i)
{
    const int f = list[i];
    return unsigned(f) < unsigned(count) ? records + f : nullptr;
}

// A group's face numbers of one kind, read once: the list's accessors are calls into the library.
struct KyPolyMeshNumbers
{
    const int* at;
    int count;
    explicit KyPolyMeshNumbers(const KyIndexList& list)
        : at(list.getIndicesPtr())
        , count(list.count())
    {
    }
};

} // namespace

// -- pending updates -----------------------------------------------------------------------------

void KyPolyMesh::setNeedUpdateNormalBO(bool onOff)
{
    updateRecordTouched();
    d->update->set(KyUpdateVBOData::NormalBuffer, onOff);
}

void KyPolyMesh::setNeedUpdateVertexBO(bool onOff)
{
    updateRecordTouched();
    d->update->set(KyUpdateVBOData::VertexBuffer, onOff);
}

void KyPolyMesh::setNeedUpdateTextureBO(bool onOff)
{
    updateRecordTouched();
    d->update->set(KyUpdateVBOData::UVBuffer, onOff);
}

void KyPolyMesh::setNeedUpdateIndexBO(bool onOff)
{
    updateRecordTouched();
    d->update->set(KyUpdateVBOData::IndexBuffers, onOff);
}

bool KyPolyMesh::getNeedUpdateNormalBO() const
{
    return d->update->has(KyUpdateVBOData::NormalBuffer);
}

bool KyPolyMesh::getNeedUpdateVertexBO() const
{
    return d->update->has(KyUpdateVBOData::VertexBuffer);
}

bool KyPolyMesh::getNeedUpdateTextureBO() const
{
    return d->update->has(KyUpdateVBOData::UVBuffer);
}

bool KyPolyMesh::getNeedUpdateIndexBO() const
{
    return d->update->has(KyUpdateVBOData::IndexBuffers);
}

bool KyPolyMesh::getNoUpdateNeeded() const
{
    return d->update->flags == 0;
}

void KyPolyMesh::setNeedFullVBOUpdate()
{
    // A record of this mesh alone that is still fresh is what a new one would be; face building
    // asks for a new record at every corner.
    if (d->update->isUnique() && d->update->isFresh())
        return;
    d->update = new KyUpdateVBOData;
}

void KyPolyMesh::invalidateVBOs(bool clearVBOs)
{
    if (clearVBOs && kyApp) {
        KyMainWindow* window = kyApp->getInterface();
        KyViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
        KyViewport* viewport = mgr ? mgr->getActiveViewport() : nullptr;
        Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
        // Buffers go only while their context is there to delete them in.
        if (view && view->isCurrent()) {
            clearNormalBuffer();
            clearVertexBuffer();
            clearUVBuffer();
        }
    }
    setNeedFullVBOUpdate();
}

void KyPolyMesh::invalidateVBOs(bool vertexes, bool normals, bool uvs)
{
    updateRecordTouched();
    if (vertexes)
        d->update->set(KyUpdateVBOData::VertexBuffer, true);
    if (normals) {
        d->update->set(KyUpdateVBOData::NormalBuffer, true);
        // The caller moved the points: the normals the buffer gets are computed from them.
        d->dropNormals();
    }
    if (uvs)
        d->update->set(KyUpdateVBOData::UVBuffer, true);
}

void KyPolyMesh::invalidateVBOsOnDOEnabled(bool displayOpt)
{
    invalidateVBOs(!displayOpt);
}

bool KyPolyMesh::getUseVBORendering() const
{
    return d->useVBOs;
}

void KyPolyMesh::setUseVBORendering(bool onOff)
{
    d->useVBOs = onOff;
}

KyVertexBuffer* KyPolyMesh::getNormalBuffer() const
{
    return d->normalBuffer.getPointer();
}

void KyPolyMesh::prepareNormalBuffer()
{
    if (!d->normalBuffer)
        d->normalBuffer = new KyVertexBuffer;
}

void KyPolyMesh::prepareBufferObjects()
{
    prepareNormalBuffer();
    prepareVertexBuffer();
    prepareUVBuffer();
}

void KyPolyMesh::clearNormalBuffer()
{
    d->normalBuffer = nullptr;
}

bool KyPolyMesh::decideOnUsingVBOs()
{
    d->useVBOs = kyOGL && kyOGL->isVBOSupported() && kyOGL->isDisplayOptimizationEnabled()
                 && getNumVertices() >= kyPolyMeshMinVBOVerts;
    return d->useVBOs;
}

// -- uploads -------------------------------------------------------------------------------------

void KyPolyMesh::updateVBOs()
{
    updateRecordTouched();
    clearGLErrors();
    if (!decideOnUsingVBOs())
        return;
    if (getNeedUpdateIndexBO()) {
        updateIndexBuffer();
        setNeedUpdateIndexBO(false);
    }
    updateBufferObjects();
    checkGLError(QStringLiteral("KyPolyMesh::updateVBOs"), QStringLiteral(".\\shapes\\kypolymesh"), 3037);
}

void KyPolyMesh::updateBufferObjects()
{
    updateRecordTouched();
    KyUpdateVBOData& update = *d->update;
    if (!getVertexBuffer() && !update.has(KyUpdateVBOData::VertexBuffer)) {
        qWarning("The vertex buffer is empty but didn't marked for update.");
        update.set(KyUpdateVBOData::VertexBuffer, true);
    }
    if (!d->normalBuffer && !update.has(KyUpdateVBOData::NormalBuffer)) {
        qWarning("The normal buffer is empty but didn't marked for update.");
        update.set(KyUpdateVBOData::NormalBuffer, true);
    }
    if (!getUVBuffer() && !update.has(KyUpdateVBOData::UVBuffer)) {
        qWarning("The texture buffer is empty but didn't marked for update.");
        update.set(KyUpdateVBOData::UVBuffer, true);
    }
    // The record stays alive through the uploads even if one of them replaces the mesh's.
    const KyTSharedPointer<KyUpdateVBOData> hold(&update);
    if (update.has(KyUpdateVBOData::VertexBuffer)) {
        updateVertexBufferObject(update.extra.get());
        update.set(KyUpdateVBOData::VertexBuffer, false);
    }
    if (update.has(KyUpdateVBOData::NormalBuffer)) {
        updateNormalBufferObject(update.extra.get());
        update.set(KyUpdateVBOData::NormalBuffer, false);
    }
    if (update.has(KyUpdateVBOData::UVBuffer)) {
        updateUVBufferObject(update.perVertexUV, update.extra.get());
        update.set(KyUpdateVBOData::UVBuffer, false);
    }
}

void KyPolyMesh::updateNormalBufferObject(const KyTBlockArray<KyPair<int>>* extra)
{
    clearGLErrors();
    updateNormals();
    if (!d->normalsValid)
        updateNormals();
    const int n = d->normals.count();
    if (n < 1) {
        qWarning("Can't update normal buffers as there are no normals.");
        return;
    }
    prepareNormalBuffer();
    const int e = extra ? extra->count() : 0;
    const qint64 stride = qint64(sizeof(KyPnt3));
    d->normalBuffer->setData((qint64(n) + e) * stride, nullptr, kyPolyMeshStreamDraw);
    d->normalBuffer->setSubData(0, qint64(n) * stride, d->normals.getValues());
    if (e > 0) {
        std::vector<KyPnt3> split(size_t(e), KyPnt3(0, 0, 0));
        for (int j = 0; j < e; ++j)
            split[size_t(j)] = d->normals[extra->at(j).first];
        d->normalBuffer->setSubData(qint64(n) * stride, qint64(e) * stride, split.data());
    }
    checkGLError(QStringLiteral("KyPolyMesh::updateNormalBufferObject"), QStringLiteral(".\\shapes\\kypolymesh"), 2941);
}

void KyPolyMesh::updateIndexBuffer()
{
    updateRecordTouched();
    if (!getNeedUpdateIndexBO())
        return;
    clearGLErrors();
    KyUpdateVBOData& update = *d->update;
    update.clearTables();
    const int n = std::max(getNumVertices(), 0);
    update.perVertexUV.setCount(n);
    int* perVertex = update.perVertexUV.getValuesUnlocked();
    std::fill(perVertex, perVertex + n, kyPolyMeshUnusedUV);
    KyTBlockArray<KyPair<int>>& extra = *update.extra;
    KySplitVertexIndex splits;

    // A corner on a seam: its split copy, found or added.
    const auto splitIndex = [&](int v, int u) -> uint32_t {
        bool found = false;
        const int j = splits.findOrAdd(v, u, extra.count(), found);
        if (!found)
            extra.append(KyPair<int>{v, u});
        return uint32_t(n + j);
    };
    // The buffer vertex of a corner: the vertex itself for the first UV it meets, else its split
    // copy for that UV. Inlined into the loops: it runs for every corner.
    const auto bufferIndex = [&](const KyHalfEdge& c) __attribute__((always_inline)) -> uint32_t {
        const int v = c.vertIdx;
        const int u = c.uvwIdx;
        if (unsigned(v) < unsigned(n)) [[likely]] {
            int& first = perVertex[v];
            if (first == u) [[likely]]
                return uint32_t(v);
            if (first == kyPolyMeshUnusedUV) {
                first = u;
                return uint32_t(v);
            }
        }
        return splitIndex(v, u);
    };

    const KyFaceGroup::Faces faces = getFaces();
    std::vector<int> seen(size_t(n), -1);
    std::vector<uint32_t> indices;
    for (int g = 0; g < getNumMaterialGroups(); ++g) {
        KyFaceGroup* group = getMaterialGroup(g);
        const KyPolyMeshNumbers tris(*group->getTrisList());
        const KyPolyMeshNumbers quads(*group->getQuadsList());
        const KyPolyMeshNumbers polys(*group->getPolysList());
        // The group's distinct vertices, counted only as far as the threshold.
        int distinct = 0;
        const auto touch = [&](const KyHalfEdge* corners, int count) {
            for (int c = 0; c < count && distinct < kyPolyMeshMinVBOVerts; ++c) {
                const int v = corners[c].vertIdx;
                if (unsigned(v) < unsigned(n) && seen[size_t(v)] != g) {
                    seen[size_t(v)] = g;
                    ++distinct;
                }
            }
        };
        for (int i = 0; i < tris.count && distinct < kyPolyMeshMinVBOVerts; ++i) {
            if (const KyTriangle* t = kyPolyMeshFace(faces.tris, faces.numTris, tris.at, i))
                touch(t->edges, 3);
        }
        for (int i = 0; i < quads.count && distinct < kyPolyMeshMinVBOVerts; ++i) {
            if (const KyQuad* q = kyPolyMeshFace(faces.quads, faces.numQuads, quads.at, i))
                touch(q->edges, 4);
        }
        for (int i = 0; i < polys.count && distinct < kyPolyMeshMinVBOVerts; ++i) {
            if (const KyPolygon* p = kyPolyMeshFace(faces.polys, faces.numPolys, polys.at, i))
                touch(p->edges, p->edges ? p->numEdges : 0);
        }
        if (distinct < kyPolyMeshMinVBOVerts) {
            group->setUseVBORendering(false);
            continue;
        }
        group->setUseVBORendering(true);
        KyTArray<KyPrimIndexBuffer> list(8);

        indices.clear();
        indices.reserve(size_t(tris.count) * 3);
        for (int i = 0; i < tris.count; ++i) {
            const KyTriangle* t = kyPolyMeshFace(faces.tris, faces.numTris, tris.at, i);
            if (!t)
                continue;
            const KyHalfEdge* c = t->edges;
            indices.push_back(bufferIndex(c[0]));
            indices.push_back(bufferIndex(c[1]));
            indices.push_back(bufferIndex(c[2]));
        }
        kyPolyMeshUploadElements(list, indices, kyPolyMeshTriangles);

        indices.clear();
        indices.reserve(size_t(quads.count) * 4);
        for (int i = 0; i < quads.count; ++i) {
            const KyQuad* q = kyPolyMeshFace(faces.quads, faces.numQuads, quads.at, i);
            if (!q)
                continue;
            const KyHalfEdge* c = q->edges;
            for (int k = 0; k < 4; ++k)
                indices.push_back(bufferIndex(c[k]));
        }
        kyPolyMeshUploadElements(list, indices, kyPolyMeshQuads);

        // Polygons as fans around their first corner.
        indices.clear();
        for (int i = 0; i < polys.count; ++i) {
            const KyPolygon* face = kyPolyMeshFace(faces.polys, faces.numPolys, polys.at, i);
            if (!face || !face->edges || face->numEdges < 3)
                continue;
            const KyPolygon& p = *face;
            const uint32_t first = bufferIndex(p.edges[0]);
            uint32_t previous = bufferIndex(p.edges[1]);
            for (int k = 2; k < p.numEdges; ++k) {
                const uint32_t next = bufferIndex(p.edges[k]);
                indices.push_back(first);
                indices.push_back(previous);
                indices.push_back(next);
                previous = next;
            }
        }
        kyPolyMeshUploadElements(list, indices, kyPolyMeshTriangles);

        group->clearPrimIndexBuffers();
        group->setPrimIndexBuffers(list);
    }
    for (int k = 0; k < n; ++k) {
        if (perVertex[k] == kyPolyMeshUnusedUV)
            perVertex[k] = 0;
    }
    checkGLError(QStringLiteral("KyPolyMesh::updateIndexBuffer"), QString(), 0);
}
