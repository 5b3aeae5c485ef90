#include "shapes/kyfacetset.h"

#include "base/kytblockarray.h"
#include "shapes/kyfacegroup.h"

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

// The face numbers of one material while the groups are rebuilt.
struct KyFaceGroupBuilder
{
    KyTBlockArray<int> tris{32};
    KyTBlockArray<int> quads{32};
    KyTBlockArray<int> polys{32};
};

// The group's list sized once and written in order: the numbers ascend already.
void kyFacetSetFill(int* (KyFaceGroup::*size)(int), KyFaceGroup* group, const KyTBlockArray<int>& numbers)
{
    int* out = (group->*size)(numbers.count());
    if (out && numbers.count() > 0)
        numbers.copyTo(out);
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

    // Indexed by the material byte, so at most 256 builders.
    std::vector<std::unique_ptr<KyFaceGroupBuilder>> builders;
    const auto builder = [&builders](int material) -> KyFaceGroupBuilder& {
        while (int(builders.size()) <= material)
            builders.push_back(std::make_unique<KyFaceGroupBuilder>());
        return *builders[size_t(material)];
    };
    const KyTriangle* t = tris->getValues();
    for (int i = 0; i < tris->count(); ++i)
        builder(t[i].material).tris.append(i);
    const KyQuad* q = quads->getValues();
    for (int i = 0; i < quads->count(); ++i)
        builder(q[i].material).quads.append(i);
    const KyPolygon* p = polys->getValues();
    for (int i = 0; i < polys->count(); ++i)
        builder(p[i].material).polys.append(i);

    const int b = int(builders.size());
    materialGroups->truncate(b);
    while (groups.count() < b) {
        auto* group = new (std::nothrow) KyFaceGroup(mesh, QString());
        if (!group)
            throw QString::fromLatin1("Out of Memory");
        groups.append(group);
    }
    for (int i = 0; i < b; ++i) {
        KyFaceGroup* group = groups.getValues()[i];
        kyFacetSetFill(&KyFaceGroup::setNumTris, group, builders[size_t(i)]->tris);
        kyFacetSetFill(&KyFaceGroup::setNumQuads, group, builders[size_t(i)]->quads);
        kyFacetSetFill(&KyFaceGroup::setNumPolys, group, builders[size_t(i)]->polys);
    }
    materialGroupsValid = true;
}
