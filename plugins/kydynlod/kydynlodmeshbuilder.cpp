/*
 * Turns an imported polygon mesh into the base of a multi-resolution mesh and adds further
 * imported meshes to it as facet sets. Both level builders end in buildLevel, which matches the
 * level's vertices to base vertices by position, opens a facet set and rebuilds there the faces
 * whose corners were found. The bone variant first cuts its face group out into a temporary shape.
 * Matching yields a vector from level index to base index with -1 for no match, and the later
 * steps rely on that marker. Levels add no vertices of their own, so the base has to be converted
 * first.
 */
#include "kydynlodmeshbuilder.h"

#include "base/kypnt3.h"
#include "fileio/kyreadoptionsdata.h"
#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "base/kytsortedarray.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kymap.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QDebug>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

// Every face of a mesh, triangles, then quads, then polygons, each list in order:
// visit(material, corners, cornerCount).
template <class Visit>
void forEachFace(const KyPolyMesh* mesh, Visit visit)
{
    // The face is a local copy, so a visitor should use corners during the call and not keep the
    // pointer.
    for (int i = 0; i < mesh->getNumTris(); ++i) {
        const KyTriangle face = mesh->getTri(i);
        visit(int(face.material), face.edges, 3);
    }
    for (int i = 0; i < mesh->getNumQuads(); ++i) {
        const KyQuad face = mesh->getQuad(i);
        visit(int(face.material), face.edges, 4);
    }
    for (int i = 0; i < mesh->getNumPolys(); ++i) {
        const KyPolygon face = mesh->getPoly(i);
        visit(int(face.material), face.edges, int(face.numEdges));
    }
}

bool withinTolerance(const KyPnt3& a, const KyPnt3& b)
{
    constexpr double t = KyDynLodMeshBuilder::matchTolerance;
    return std::fabs(double(a.x) - double(b.x)) < t && std::fabs(double(a.y) - double(b.y)) < t
           && std::fabs(double(a.z) - double(b.z)) < t;
}

// The two vertex lists of a match; empty for a missing mesh.
struct KyDynLodMatchInput
{
    // Negative counts become zero, so the later casts to size_t cannot wrap, and a vertex pointer
    // is fetched only when its count is above zero. The points are borrowed from the meshes.
    KyDynLodMatchInput(const KyPolyMesh* level, const KyPolyMesh* base)
        : numLevel(level ? std::max(0, level->getNumVertices()) : 0)
        , numBase(base ? std::max(0, base->getNumVertices()) : 0)
        , levelPts(numLevel ? level->getVerticesPtr() : nullptr)
        , basePts(numBase ? base->getVerticesPtr() : nullptr)
    {
    }
    // The counts must stay declared ahead of the pointers: members are initialised in declaration
    // order, and the pointers' initialisers test the counts.
    int numLevel;
    int numBase;
    const KyPnt3* levelPts;
    const KyPnt3* basePts;
};

// Only counts the -1 entries; writing the message is left to buildLevel.
int reportUnmatched(const std::vector<int>& map)
{
    return int(std::count(map.begin(), map.end(), -1));
}

// The index of the target's material named like the source's material at sourceIndex, a new
// default material of that name being appended when there is none; -1 when the index would no
// longer fit the faces' 8-bit material field.
int materialFor(int sourceIndex, const KyPolyShape* source, KyPolyShape* target, bool& warned)
{
    const KyMaterial* sourceMaterial = source->getMaterial(sourceIndex);
    const QString name = sourceMaterial ? sourceMaterial->objectName() : QString();
    int index = target->findMaterialIndex(name);
    if (index >= 0)
        return index;
    // With 256 materials the indices 0 to 255 are taken and a new one would get 256, more than
    // eight bits hold. Names the target already has were found above, so only new names are
    // refused.
    if (target->getNumMaterials() > 255) {
        if (!warned)
            qWarning("Too many materials for a level of detail of %s: faces of \"%s\" are left out",
                     qPrintable(target->objectName()), qPrintable(name));
        warned = true;
        return -1;
    }
    auto* material = new KyDefaultMaterial;
    material->setObjectName(name);
    target->addMaterial(material);
    return target->findMaterialIndex(material);
}

// The faces of source whose corners are all mapped, rebuilt on the target's vertices.
void copyLevelFaces(const KyPolyMesh* source, const KyPolyShape* sourceShape, const std::vector<int>& map,
                    KyPolyMesh* target, KyPolyShape* targetShape)
{
    int lastSource = -1;
    int targetIndex = -1;
    bool warned = false;
    const int mapped = int(map.size());
    forEachFace(source, [&](int material, const KyHalfEdge* corners, int count) {
        // The corners are checked before the material, so a dropped face adds no material and
        // leaves no half-built face behind. With map {4, -1, 9, 2} a triangle on 0, 2, 3 is
        // rebuilt on 4, 9, 2, while one on 0, 1, 2 is dropped.
        for (int c = 0; c < count; ++c) {
            const int v = corners[c].vertIdx;
            if (v < 0 || v >= mapped || map[size_t(v)] < 0)
                return;
        }
        // A run of faces with one material looks it up once. After a refusal targetIndex stays -1,
        // so the next face tries again, and warned keeps that from repeating the message.
        if (material != lastSource || targetIndex < 0) {
            lastSource = material;
            targetIndex = materialFor(material, sourceShape, targetShape, warned);
            if (targetIndex < 0)
                return;
            target->activateMaterial(targetIndex);
        }
        target->startFace();
        for (int c = 0; c < count; ++c)
            target->addFaceEdge(map[size_t(corners[c].vertIdx)], corners[c].uvwIdx);
        target->finishFace();
    });
}

// Returns without touching the base when a shape or mesh is missing. Otherwise the facet set is
// created even if no vertex matched, and it may then stay without faces.
void buildLevel(const KyPolyShape* levelShape, KyMRMShape* mrmShape, const QString& levelName)
{
    if (!levelShape || !mrmShape)
        return;
    KyMRMMesh* base = mrmShape->getMRMMesh();
    const KyPolyMesh* level = levelShape->getPolyMesh();
    if (!base || !level)
        return;
    const std::vector<int> map = KyDynLodMeshBuilder::matchVertices(level, base);
    if (const int unmatched = reportUnmatched(map); unmatched > 0)
        qDebug("Unmatched verts for %s: %d", qPrintable(mrmShape->objectName()), unmatched);
    base->beginEdit(true);
    // The new facet set becomes the active one, so it has to exist before the UVs and faces are
    // added; otherwise they would go to the set that was active before.
    base->createFacetSet(levelName);
    // The level brings its own UV list because copyLevelFaces remaps vertex indices only and
    // passes the UV indices through unchanged.
    base->setUVList(level->getUVs());
    for (int i = 0; i < level->getNumUVSets(); ++i)
        base->addUVSet(level->getUVSet(i));
    copyLevelFaces(level, levelShape, map, base, mrmShape);
    base->finishEdit();
}

} // namespace

// Materials, vertices and UV values are added in source order, so the faces can keep their indices
// as they are. Without a source mesh the result is still a shape, holding a mesh to which nothing
// was added.
KyMRMShape* KyDynLodMeshBuilder::convertToMRMShape(const KyPolyShape* polyShape)
{
    auto* shape = new KyMRMShape;
    auto* mesh = new KyMRMMesh;
    shape->setMRMMesh(mesh);
    // The levels still to come are read as the base mesh was.
    KyReadOptionsData::copy(polyShape, shape);
    const KyPolyMesh* source = polyShape ? polyShape->getPolyMesh() : nullptr;
    if (!source)
        return shape;
    mesh->beginEdit(true);
    for (int i = 0; i < polyShape->getNumMaterials(); ++i)
        shape->addMaterial(polyShape->getMaterial(i));
    for (int i = 0; i < source->getNumVertices(); ++i)
        mesh->addVertex(source->getVertex(i));
    mesh->setUVList(source->getUVs());
    for (int i = 0; i < source->getNumUVSets(); ++i)
        mesh->addUVSet(source->getUVSet(i));
    // Forces an activation for the first face even when its material is 0, which last also starts
    // with.
    bool first = true;
    int last = 0;
    forEachFace(source, [&](int material, const KyHalfEdge* corners, int count) {
        if (first || material != last)
            mesh->activateMaterial(material);
        first = false;
        last = material;
        mesh->startFace();
        for (int c = 0; c < count; ++c)
            mesh->addFaceEdge(corners[c].vertIdx, corners[c].uvwIdx);
        mesh->finishFace();
    });
    mesh->finishEdit();
    return shape;
}

void KyDynLodMeshBuilder::buildPropLevel(const KyPolyShape* levelShape, KyMRMShape* mrmShape,
                                         const QString& levelName)
{
    buildLevel(levelShape, mrmShape, levelName);
}

void KyDynLodMeshBuilder::buildBoneLevel(const KyPolyShape* levelShape, KyMRMShape* mrmShape,
                                         const QString& boneName, const QString& levelName)
{
    if (!mrmShape)
        return;
    // The extracted shape is temporary and is deleted on return, after buildLevel has rebuilt its
    // faces on the base.
    std::unique_ptr<KyPolyShape> part(extractFaceGroupShape(levelShape, boneName));
    if (part)
        buildLevel(part.get(), mrmShape, levelName);
}

// Copies the group's vertices first, then its faces with indices translated through vertexMap and
// uvMap. Vertices the group does not list are left out, so the result has its own compact
// numbering.
KyPolyShape* KyDynLodMeshBuilder::extractFaceGroupShape(const KyPolyShape* levelShape, const QString& groupName)
{
    const KyPolyMesh* source = levelShape ? levelShape->getPolyMesh() : nullptr;
    KyFaceGroup* group = source ? source->findFaceGroup(groupName) : nullptr;
    if (!group)
        return nullptr;
    auto* shape = new KyPolyShape;
    shape->setLabel(groupName);
    auto* mesh = new KyPolyMesh;
    shape->setPolyMesh(mesh);
    mesh->beginEdit(true);

    std::vector<int> vertexMap(size_t(std::max(0, source->getNumVertices())), -1);
    const KyMap* sourceUVs = source->getUVs();
    const int numUVs = sourceUVs ? sourceUVs->getNumValues() : 0;
    std::vector<int> uvMap(size_t(numUVs), -1);
    KyMap* uvs = mesh->getUVs();

    KyTSortedArray<int> vertices;
    group->getVertices(source->getFaces(), vertices);
    for (int i = 0; i < vertices.count(); ++i) {
        const int v = vertices[i];
        if (v >= 0 && v < int(vertexMap.size()))
            vertexMap[size_t(v)] = mesh->addVertex(source->getVertex(v));
    }

    int last = 255;
    bool warned = false;
    // Starting at -1 makes the first face look its material up whatever its number is, so the
    // initial value of last has no effect.
    int targetIndex = -1;
    auto copyFace = [&](int material, const KyHalfEdge* corners, int count) {
        if (material != last || targetIndex < 0) {
            last = material;
            targetIndex = materialFor(material, levelShape, shape, warned);
            if (targetIndex < 0)
                return;
            mesh->activateMaterial(targetIndex);
        }
        mesh->startFace();
        for (int c = 0; c < count; ++c) {
            const int v = corners[c].vertIdx;
            const int uv = corners[c].uvwIdx;
            int newUV = -1;
            if (uv >= 0 && uv < numUVs && uvs) {
                // A UV value is copied at its first use and shared afterwards, its new index being
                // the count before the append. Starting from an empty list, corners using 7, 3, 7
                // get 0, 1, 0. An index outside the source list becomes -1.
                if (uvMap[size_t(uv)] < 0) {
                    uvMap[size_t(uv)] = uvs->getNumValues();
                    uvs->appendPnt2Value(sourceUVs->getPnt2Value(uv));
                }
                newUV = uvMap[size_t(uv)];
            }
            // A corner whose vertex was not copied gets -1, and copyLevelFaces later drops the
            // face that holds it.
            mesh->addFaceEdge(v >= 0 && v < int(vertexMap.size()) ? vertexMap[size_t(v)] : -1, newUV);
        }
        mesh->finishFace();
    };
    for (int i = 0; i < group->getNumTris(); ++i) {
        const KyTriangle face = source->getTri(group->getTri(i));
        copyFace(int(face.material), face.edges, 3);
    }
    for (int i = 0; i < group->getNumQuads(); ++i) {
        const KyQuad face = source->getQuad(group->getQuad(i));
        copyFace(int(face.material), face.edges, 4);
    }
    for (int i = 0; i < group->getNumPolys(); ++i) {
        const KyPolygon face = source->getPoly(group->getPoly(i));
        copyFace(int(face.material), face.edges, int(face.numEdges));
    }
    mesh->finishEdit();
    return shape;
}

// Files the base vertices under their grid cell, then tests each level vertex against the
// candidates of eight cells. Cost grows roughly with the vertex counts, not with their product as
// in matchVerticesLinear.
std::vector<int> KyDynLodMeshBuilder::matchVertices(const KyPolyMesh* level, const KyPolyMesh* base)
{
    const KyDynLodMatchInput in(level, base);
    std::vector<int> map(size_t(in.numLevel), -1);
    if (in.numLevel == 0 || in.numBase == 0)
        return map;

    // Cells a little over twice the tolerance wide: a point then lies within the tolerance of at
    // most one side of its cell on each axis, so its own cell and the one beyond the nearer side
    // hold every candidate, eight cells in all.
    constexpr double cell = matchTolerance * 2.01;
    // Bounds the cell index so that the cast to int64_t is defined. A point beyond it, or with an
    // infinite or NaN coordinate, is left out of the grid, or stays at -1 if it is a level vertex.
    constexpr double limit = 1.0e15;
    struct Axis
    {
        int64_t index;
        int64_t step;
    };
    auto axisOf = [](float v, Axis& out) {
        const double d = double(v) / cell;
        // Rounding down, not towards zero, keeps the cells equally wide across the origin. For
        // 0.012, d is about 1.19, so the cells are 1 and 0; for -0.003, d is about -0.30, so they
        // are -1 and 0.
        const double c = std::floor(d);
        if (!std::isfinite(c) || c > limit || c < -limit)
            return false;
        out.index = int64_t(c);
        out.step = d - c < 0.5 ? -1 : 1;
        return true;
    };
    auto key = [](int64_t x, int64_t y, int64_t z) {
        uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= uint64_t(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return h;
    };

    // The base vertices sorted by cell key, each key's run in ascending index order. Keys of two
    // cells may collide; that only adds candidates that the exact test then rejects.
    std::vector<std::pair<uint64_t, int>> sorted;
    sorted.reserve(size_t(in.numBase));
    for (int j = 0; j < in.numBase; ++j) {
        Axis x, y, z;
        if (axisOf(in.basePts[j].x, x) && axisOf(in.basePts[j].y, y) && axisOf(in.basePts[j].z, z))
            sorted.emplace_back(key(x.index, y.index, z.index), j);
    }
    std::sort(sorted.begin(), sorted.end());
    // An open-addressed table from key to its run, at most half full.
    struct Slot
    {
        uint64_t key = 0;
        int begin = -1;
        int end = -1;
    };
    // A power of two lets mask replace the modulo. For 100 entries the size grows from 16 to 256,
    // the first that is not below 200. The free slots are also what ends the probing loops.
    size_t capacity = 16;
    while (capacity < sorted.size() * 2)
        capacity *= 2;
    std::vector<Slot> table(capacity);
    const size_t mask = capacity - 1;
    // Each pass takes one run of equal keys, from i up to but not including e, and stores it in
    // the first free slot; begin below zero marks a slot as free.
    for (size_t i = 0; i < sorted.size();) {
        size_t e = i + 1;
        while (e < sorted.size() && sorted[e].first == sorted[i].first)
            ++e;
        size_t slot = size_t(sorted[i].first) & mask;
        while (table[slot].begin >= 0)
            slot = (slot + 1) & mask;
        table[slot] = {sorted[i].first, int(i), int(e)};
        i = e;
    }
    auto find = [&](uint64_t k) -> const Slot* {
        for (size_t slot = size_t(k) & mask; table[slot].begin >= 0; slot = (slot + 1) & mask) {
            if (table[slot].key == k)
                return &table[slot];
        }
        return nullptr;
    };

    for (int i = 0; i < in.numLevel; ++i) {
        const KyPnt3& p = in.levelPts[i];
        Axis x, y, z;
        if (!axisOf(p.x, x) || !axisOf(p.y, y) || !axisOf(p.z, z))
            continue;
        int best = -1;
        for (const int64_t cx : {x.index, x.index + x.step}) {
            for (const int64_t cy : {y.index, y.index + y.step}) {
                for (const int64_t cz : {z.index, z.index + z.step}) {
                    const Slot* run = find(key(cx, cy, cz));
                    if (!run)
                        continue;
                    // Indices rise within a run, so once one is not below best, the rest of the
                    // run cannot improve on it. The other cells must still be searched, as they
                    // may hold a lower index.
                    for (int r = run->begin; r < run->end; ++r) {
                        const int j = sorted[size_t(r)].second;
                        if (best >= 0 && j >= best)
                            break;
                        if (withinTolerance(p, in.basePts[j]))
                            best = j;
                    }
                }
            }
        }
        map[size_t(i)] = best;
    }
    return map;
}

// The first hit in index order is the lowest base index, so the inner loop can stop there.
std::vector<int> KyDynLodMeshBuilder::matchVerticesLinear(const KyPolyMesh* level, const KyPolyMesh* base)
{
    const KyDynLodMatchInput in(level, base);
    std::vector<int> map(size_t(in.numLevel), -1);
    for (int i = 0; i < in.numLevel; ++i) {
        for (int j = 0; j < in.numBase; ++j) {
            if (withinTolerance(in.levelPts[i], in.basePts[j])) {
                map[size_t(i)] = j;
                break;
            }
        }
    }
    return map;
}
