/*
 * Creates, shares and separates the face data of a mesh. A new set allocates five lists, a copied
 * set points at the same five, and copyFaceLists then replaces the three face lists while both
 * group lists stay shared. The material groups are derived data: buildMaterialGroups recomputes
 * them from the faces when materialGroupsValid is false, so the flag has to be reset after a
 * change of faces or materials for the groups to follow it.
 */
#include "shapes/kyfacetset.h"

#include "shapes/kyfacegroup.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>
#include <new>

namespace {

template <class T>
T* kyFacetSetNew()
{
    T* item = new (std::nothrow) T;
    if (!item)
        throw QString::fromLatin1("Out of Memory");
    return item;
}

} // namespace

KyFacetSet::KyFacetSet(const QString& setName)
    : name(setName)
{
    tris = kyFacetSetNew<KyTriList>();
    quads = kyFacetSetNew<KyQuadList>();
    polys = kyFacetSetNew<KyPolyList>();
    faceGroups = kyFacetSetNew<KyFaceGroupList>();
    materialGroups = kyFacetSetNew<KyFaceGroupList>();
}

KyFacetSet::KyFacetSet(const KyFacetSet& other)
    : KyRefCountedItem()
    , name(other.name)
    , tris(other.tris)
    , quads(other.quads)
    , polys(other.polys)
    , faceGroups(other.faceGroups)
    , materialGroups(other.materialGroups)
    , materialGroupsValid(other.materialGroupsValid)
{
}

KyFacetSet::~KyFacetSet() = default;

void KyFacetSet::copyFaceLists()
{
    const auto copy = [](auto* list) {
        using List = std::remove_pointer_t<decltype(list)>;
        auto* made = new (std::nothrow) List(*list);
        if (!made)
            throw QString::fromLatin1("Out of Memory");
        return made;
    };
    tris = copy(tris.getPointer());
    quads = copy(quads.getPointer());
    polys = copy(polys.getPointer());
}

void KyFacetSet::buildMaterialGroups(KyPolyMesh* mesh)
{
    if (materialGroupsValid)
        return;
    KyTSimpleArray<KyFaceGroup*>& groups = materialGroups->groups;
    for (int i = 0; i < groups.count(); ++i)
        groups.getValues()[i]->removeAllFaces();

    // Counted by the material byte first, then each group's lists sized once and written in
    // face order, so the numbers ascend and no list grows face by face. The bytes are kept apart
    // while counting, so that the second pass reads them and not the face records again.
    int counts[3][256] = {};
    // One past the highest material in use: faces with materials 0 and 3 give b = 4, and groups 1
    // and 2 exist but stay empty. Without faces b stays 0 and all groups are deleted below.
    int b = 0;
    const KyTriangle* t = tris->getValues();
    const KyQuad* q = quads->getValues();
    const KyPolygon* p = polys->getValues();
    const int numTris = tris->count();
    const int numQuads = quads->count();
    const int numPolys = polys->count();
    std::vector<unsigned char> materials(size_t(numTris) + size_t(numQuads) + size_t(numPolys));
    unsigned char* kept = materials.data();
    const auto count = [&counts, &b, &kept](int kind, unsigned char material) {
        ++counts[kind][material];
        b = std::max(b, material + 1);
        *kept++ = material;
    };
    for (int i = 0; i < numTris; ++i)
        count(0, t[i].material);
    for (int i = 0; i < numQuads; ++i)
        count(1, q[i].material);
    for (int i = 0; i < numPolys; ++i)
        count(2, p[i].material);

    materialGroups->truncate(b);
    while (groups.count() < b) {
        auto* group = new (std::nothrow) KyFaceGroup(mesh, QString());
        if (!group)
            throw QString::fromLatin1("Out of Memory");
        groups.append(group);
    }
    // For each kind and material, the slot that takes the next face. It starts at the head of a
    // list sized to the first pass's count, so the last write fills the last slot.
    std::vector<int*> out[3];
    for (auto& kind : out)
        kind.assign(size_t(b), nullptr);
    for (int i = 0; i < b; ++i) {
        KyFaceGroup* group = groups.getValues()[i];
        out[0][size_t(i)] = group->setNumTris(counts[0][i]);
        out[1][size_t(i)] = group->setNumQuads(counts[1][i]);
        out[2][size_t(i)] = group->setNumPolys(counts[2][i]);
    }
    const auto put = [&out](int kind, int material, int face) {
        if (int*& next = out[kind][size_t(material)])
            *next++ = face;
    };
    // The kept bytes run triangles, quads, polygons, so these loops must follow the order of the
    // counting loops for each byte to meet its own face.
    const unsigned char* read = materials.data();
    for (int i = 0; i < numTris; ++i)
        put(0, *read++, i);
    for (int i = 0; i < numQuads; ++i)
        put(1, *read++, i);
    for (int i = 0; i < numPolys; ++i)
        put(2, *read++, i);
    // Set last, so that an exception above leaves the groups invalid and the next call rebuilds
    // them.
    materialGroupsValid = true;
}
