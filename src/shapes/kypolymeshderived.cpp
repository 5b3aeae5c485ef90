// What a polygon mesh derives from its faces: the first UV set, per-vertex maps sampled from an
// image, a face group cut out as a mesh of its own, and copies whose UV list is another UV set.
#include "shapes/kypolymesh.h"
#include "shapes/kypolymesh_p.h"
#include "shapes/kyvertexmap.h"
#include "shapes/kyvertexmapbuilder.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The fractional part, keeping 1 as 1: a UV of exactly 1 reads the last column or row.
float kyPolyMeshWrap(float t)
{
    // NaN fails every comparison below, so it is answered first. Outside 0 to 1 the whole part is
    // dropped: 2.25 gives 0.25 and -0.25 gives 0.75. A whole number has no fraction left and takes
    // the edge on its own side: 3 reads as 1, -2 as 0.
    if (std::isnan(t))
        return 0.0f;
    if (t >= 0.0f && t <= 1.0f)
        return t;
    const float f = t - std::floor(t);
    return f == 0.0f ? (t > 0.0f ? 1.0f : 0.0f) : f;
}

bool kyPolyMeshInsideVertices(int v, int numVerts)
{
    // A negative index turns into a very large unsigned number, so one comparison rejects both
    // ends. This holds as long as numVerts is not negative.
    return unsigned(v) < unsigned(numVerts);
}

int kyPolyMeshPixel(float t, int size)
{
    // With 256 pixels, 0.5 gives 128, while 1 gives 256 and is pulled back to 255. The inner max
    // keeps the upper bound from falling below the lower one when size is 0, which std::clamp does
    // not allow.
    return std::clamp(int(t * float(size)), 0, std::max(size - 1, 0));
}

} // namespace

void KyPolyMesh::uvValue(int idx, float out[2]) const
{
    // A missing list, a list of another type and an index outside it, such as -1 for a corner
    // without a UV, all read as (0, 0), so callers need no check of their own.
    const KyMap* uvs = getUVs();
    if (uvs && uvs->getType() == KyMap::FLOAT2_MAP && idx >= 0 && idx < uvs->getNumValues()) {
        const float* v = uvs->getPnt2ArrayPtr() + 2 * size_t(idx);
        out[0] = v[0];
        out[1] = v[1];
        return;
    }
    out[0] = 0.0f;
    out[1] = 0.0f;
}

void KyPolyMesh::generateDefaultUVs()
{
    const int numVerts = getNumVertices();
    // Without a usable UV list both passes below are skipped, and the map is added just as the
    // builder started it.
    auto builder = std::make_unique<KyVertexMapBuilder>(numVerts, 0.0f, 0.0f);
    const KyMap* uvs = getUVs();
    if (uvs && uvs->getType() == KyMap::FLOAT2_MAP && uvs->getNumValues() > 0) {
        // What the builder does for each corner, on the arrays themselves: a mesh made for an
        // export or a figure's merged copy runs this over every corner once per edit. A corner
        // outside the vertices, which a finished edit never leaves, is the builder's to answer
        // for, so it starts again through the builder.
        KyVertexMap* made = builder->getMap();
        const float* source = uvs->getPnt2ArrayPtr();
        const int numUVs = uvs->getNumValues();
        // Marks the vertices that already have a value from a corner. The numbers in the map can't
        // tell this, as a starting value looks like any other UV.
        std::vector<unsigned char> used(size_t(numVerts), 0);
        float* values = made ? made->getPnt2ArrayPtr() : nullptr;
        bool inside = made != nullptr;
        forEachFace([&](int face, const KyHalfEdge* corners, int n, quint8) {
            for (int c = 0; inside && c < n; ++c) {
                const int idx = corners[c].uvwIdx;
                float uv[2] = {0.0f, 0.0f};
                if (idx >= 0 && idx < numUVs) {
                    uv[0] = source[2 * size_t(idx)];
                    uv[1] = source[2 * size_t(idx) + 1];
                }
                const int v = corners[c].vertIdx;
                if (!kyPolyMeshInsideVertices(v, numVerts)) [[unlikely]] {
                    inside = false;
                    break;
                }
                float* stored = values + 2 * size_t(v);
                // The first corner to reach a vertex sets the vertex's own value. A later corner
                // with the same UV adds nothing, and one that differs is stored for its face
                // alone. If vertex 7 has (0.5, 0) in face 0 and (1, 0) in face 3, slot 7 keeps
                // (0.5, 0) and face 3 gets an extra value.
                if (!used[size_t(v)]) {
                    used[size_t(v)] = 1;
                    stored[0] = uv[0];
                    stored[1] = uv[1];
                } else if (stored[0] != uv[0] || stored[1] != uv[1]) {
                    made->addDctPnt2Value(v, face, uv);
                    // The value went behind the others, which may have moved the block.
                    values = made->getPnt2ArrayPtr();
                }
            }
        });
        // Also taken when the builder gave no map at the start. A new builder is needed because
        // the first one's map may already hold values from the corners visited before the bad one.
        if (!inside) {
            builder = std::make_unique<KyVertexMapBuilder>(numVerts, 0.0f, 0.0f);
            forEachFace([&](int face, const KyHalfEdge* corners, int n, quint8) {
                for (int c = 0; c < n; ++c) {
                    float uv[2];
                    uvValue(corners[c].uvwIdx, uv);
                    builder->setPnt2Value(corners[c].vertIdx, face, uv);
                }
            });
        }
    }
    KyVertexMap* map = builder->getMap();
    if (!map)
        return;
    map->setName("default");
    map->setLabel(QStringLiteral("Default UVs"));
    addUVSet(map);
}

float KyPolyMesh::weightFromImage(const QImage& image, const float uv[2]) const
{
    if (image.isNull())
        return 0.0f;
    // Row 0 of the image belongs to v = 0, with no vertical flip.
    const int x = kyPolyMeshPixel(kyPolyMeshWrap(uv[0]), image.width());
    const int y = kyPolyMeshPixel(kyPolyMeshWrap(uv[1]), image.height());
    const QRgb pixel = image.pixel(x, y);
    // 765 is three times 255, so black weighs 1, white 0 and pure red 1 - 255/765, about 0.67.
    // Alpha plays no part.
    return 1.0f - float(qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 765.0f;
}

KyVertexMap* KyPolyMesh::vertexMapFromImage(const QImage& image, KyMap::MapType type) const
{
    // The base class makes the map. The loop then overwrites the values of vertices used by a
    // face, and the others keep what the base class gave them.
    KyVertexMap* map = KyVertexMesh::vertexMapFromImage(image, type);
    const int n = getNumVertices();
    forEachFace([&](int, const KyHalfEdge* corners, int count, quint8) {
        for (int c = 0; c < count; ++c) {
            const int v = corners[c].vertIdx;
            if (v < 0 || v >= n)
                continue;
            float uv[2];
            uvValue(corners[c].uvwIdx, uv);
            // A vertex is written once for each corner that uses it, so on a UV seam the corner
            // visited last decides its weight.
            const float w = weightFromImage(image, uv);
            switch (type) {
            case KyMap::FLOAT_MAP:
                map->getFloatArrayPtr()[v] = w;
                break;
            case KyMap::FLOAT2_MAP:
                std::fill_n(map->getPnt2ArrayPtr() + 2 * size_t(v), 2, w);
                break;
            case KyMap::FLOAT3_MAP:
                std::fill_n(map->getPnt3ArrayPtr() + 3 * size_t(v), 3, w);
                break;
            case KyMap::INT_MAP:
                // The product is taken in double because a float can't hold 2147483647: it would
                // round up to 2147483648, and a weight of 1 would overflow the int.
                map->getIntArrayPtr()[v] = int(double(w) * 2147483647.0);
                break;
            case KyMap::SHORT_MAP:
                map->getShortArrayPtr()[v] = short(w * 32767.0f);
                break;
            }
        }
    });
    return map;
}

KyPolyMesh* KyPolyMesh::createMeshFromGroup(KyFaceGroup* group, KyTSimpleArray<int>* materials) const
{
    if (!group) {
        qWarning("NULL group pointer passed to KyPolyMesh::createMeshFromGroup()");
        return nullptr;
    }
    // Running out of memory is reported by throwing a QString, so a handler for std::bad_alloc
    // does not catch it.
    auto* m = new (std::nothrow) KyPolyMesh;
    if (!m)
        throw QString::fromLatin1("Out of Memory");
    m->beginEdit(true);

    const KyFaceGroup::Faces faces = getFaces();
    KyTSortedArray<int> vertices(64);
    group->getVertices(faces, vertices);
    const int n = getNumVertices();
    // Maps a vertex number of this mesh to its number in the new one, with -1 for vertices outside
    // the group. For group vertices 4, 7 and 9 the entries become 0, 1 and 2.
    std::vector<int> newVertex(size_t(std::max(n, 0)), -1);
    const KyPnt3* p = getVerticesPtr();
    for (int i = 0; i < vertices.count(); ++i) {
        const int v = vertices.getValues()[i];
        if (v < 0 || v >= n)
            continue;
        newVertex[size_t(v)] = i;
        m->addVertex(p[v].x, p[v].y, p[v].z);
    }

    const KyMap* uvs = getUVs();
    const int numUVs = uvs ? uvs->getNumValues() : 0;
    // UVs are copied when a face first needs them, so the new list holds just those in use, in
    // order of first use. -1 marks one not copied yet.
    std::vector<int> newUV(size_t(numUVs), -1);
    KyMap* mUVs = m->getUVs();
    std::vector<int> distinct;
    int current = -1;
    const auto addFace = [&](const KyHalfEdge* corners, int count, int material) {
        if (!corners || count < 3)
            return;
        // Materials are renumbered from 0 in the order the faces bring them: 5, 2, 5 become 0, 1,
        // 0. Starting current at -1 makes the first face activate its material too.
        if (material != current) {
            auto it = std::find(distinct.begin(), distinct.end(), material);
            if (it == distinct.end())
                it = distinct.insert(distinct.end(), material);
            m->activateMaterial(int(it - distinct.begin()));
            current = material;
        }
        m->startFace();
        for (int c = 0; c < count; ++c) {
            const int v = corners[c].vertIdx;
            const int u = corners[c].uvwIdx;
            int mappedUV = 0;
            if (u >= 0 && u < numUVs) {
                if (newUV[size_t(u)] < 0) {
                    // The count before the append is the index the new value will get. Later
                    // corners with the same source index find it here and share the value. A
                    // corner with no valid UV index falls back to 0.
                    newUV[size_t(u)] = mUVs ? mUVs->getNumValues() : 0;
                    float value[2];
                    uvValue(u, value);
                    if (mUVs)
                        mUVs->appendPnt2Value(value);
                }
                mappedUV = newUV[size_t(u)];
            }
            m->addFaceEdge(v >= 0 && v < n ? newVertex[size_t(v)] : -1, mappedUV);
        }
        m->finishFace();
    };
    // Triangles, then quads, then polygons: this order also fixes the material numbers. Face
    // numbers the mesh does not have are passed over.
    for (int i = 0; i < group->getNumTris(); ++i) {
        const int t = group->getTri(i);
        if (t >= 0 && t < faces.numTris)
            addFace(faces.tris[t].edges, 3, faces.tris[t].material);
    }
    for (int i = 0; i < group->getNumQuads(); ++i) {
        const int q = group->getQuad(i);
        if (q >= 0 && q < faces.numQuads)
            addFace(faces.quads[q].edges, 4, faces.quads[q].material);
    }
    for (int i = 0; i < group->getNumPolys(); ++i) {
        const int f = group->getPoly(i);
        if (f >= 0 && f < faces.numPolys)
            addFace(faces.polys[f].edges, faces.polys[f].numEdges, faces.polys[f].material);
    }
    m->finishEdit();

    // Optional output that undoes the renumbering: entry i is this mesh's material for material i
    // of the new one. Earlier contents are dropped.
    if (materials) {
        materials->setCount(0);
        for (int material : distinct)
            materials->append(material);
        materials->setGrowSize(16);
    }
    return m;
}

KyPolyMesh* KyPolyMesh::copyForAlternateUVs() const
{
    auto* c = new (std::nothrow) KyPolyMesh(*this, false, true);
    if (!c)
        throw QString::fromLatin1("Out of Memory");
    return c;
}

KyPolyMesh* KyPolyMesh::createAlternateUVMesh(KyVertexMap* uvSet) const
{
    KyPolyMesh* c = copyForAlternateUVs();
    if (!uvSet)
        return c;
    // The copy's face lists are its own.
    c->forEachFace([&](int face, const KyHalfEdge* corners, int n, quint8) {
        auto* edit = const_cast<KyHalfEdge*>(corners);
        // A vertex map is indexed by vertex, with extra entries for faces that differ, so the
        // corner's old UV index means nothing in it. Indices and list have to change together.
        for (int k = 0; k < n; ++k)
            edit[k].uvwIdx = uvSet->getMapIndex(edit[k].vertIdx, face);
    });
    c->setUVList(uvSet);
    return c;
}

KyPolyMesh* KyPolyMesh::createAlternateUVMesh(const QList<KyVertexMap*>& uvSets) const
{
    KyPolyMesh* c = copyForAlternateUVs();
    // The list is read by material number, one set for each material group. On a mismatch the
    // caller still gets a copy, with its UVs unchanged.
    if (int(uvSets.size()) != getNumMaterialGroups()) {
        qWarning("UV Set iterator passed to KyPolyMesh::createAlternateUVMesh() must have the same number of items as the material group list.");
        return c;
    }
    if (uvSets.isEmpty())
        return c;
    KyVertexMapBuilder builder(getNumVertices(), KyMap::FLOAT2_MAP);
    c->forEachFace([&](int face, const KyHalfEdge* corners, int n, quint8 material) {
        const KyVertexMap* set = uvSets.value(material, nullptr);
        if (material >= uvSets.size()) {
            qWarning("Index out of range in KyTArray::operator[]");
            set = uvSets.first();
        }
        // Faces whose set is null put nothing into the builder. They still get indices in the
        // second pass, which point at whatever the merged map holds for their vertices.
        if (!set)
            return;
        for (int k = 0; k < n; ++k) {
            const int v = corners[k].vertIdx;
            // Values are looked up in the face's own set and gathered into one map, since a mesh
            // has a single UV list. Where neighbouring faces use different sets, a shared vertex
            // can receive several values.
            builder.setPnt2Value(v, face, set->getPnt2Value(set->getMapIndex(v, face)));
        }
    });
    KyTSharedPointer<KyVertexMap> map(builder.getMap());
    if (!map)
        return c;
    // A second pass, because a corner's index in the merged map can be asked for only after the
    // values of all faces are in and the map has been taken from the builder.
    c->forEachFace([&](int face, const KyHalfEdge* corners, int n, quint8) {
        auto* edit = const_cast<KyHalfEdge*>(corners);
        for (int k = 0; k < n; ++k)
            edit[k].uvwIdx = map->getMapIndex(edit[k].vertIdx, face);
    });
    c->setUVList(map);
    return c;
}
