#include "kyexportmesh.h"

#include "base/kyapp.h"
#include "base/kytsharedpointer.h"
#include "base/kytsimplearray.h"
#include "base/kytsortedarray.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "render/kymaterial.h"
#include "rigging/kyweld.h"
#include "shapes/kymap.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kypolyweld.h"
#include "shapes/kypolyweldmap.h"
#include "shapes/kysubdfigure.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdprop.h"
#include "shapes/kysubdshape.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// A face's material index is 8 bits wide: a merged list past this would wrap onto other materials.
constexpr int kyMaxMergedMaterials = 256;

} // namespace

struct KyExportMesh::Private
{
    int kind = 0;
    QList<KyBone*> bones;
    KyTSimpleArray<int> vertexOffsets{16};
    KyShape* shape = nullptr;
    KyNodeGroupMap groupMap;
    bool ignoreInvisible = false;
    bool weldSeams = true;
    int lodLevel = -1;
    int uvSet = -1;
    QString label;
    bool warnedMaterials = false;
    bool editing = false;
    // What the merged vertex and UV arrays hold room for, and the vertices, UV values,
    // triangles and quads all of a figure's bones hold (room is made for that much at once).
    int vertexRoom = 0;
    int uvRoom = 0;
    int expected[4] = {0, 0, 0, 0};

    void expect(const QList<KyBone*>& nodes);

    // A bone's border, found once though the bone is welded and the target of the next weld. A
    // multi-resolution mesh's border changes with the level the preparation switches, so it is
    // found anew each time.
    std::unordered_map<const KyPolyMesh*, std::unique_ptr<KyTSortedArray<int>>> borders;
    std::unique_ptr<KyTSortedArray<int>> freshBorder;
    const KyTSortedArray<int>& border(KyPolyMesh* mesh)
    {
        const bool levels = qobject_cast<KyMRMMesh*>(mesh) != nullptr;
        std::unique_ptr<KyTSortedArray<int>>& slot = levels ? freshBorder : borders[mesh];
        if (!slot || levels) {
            slot = std::make_unique<KyTSortedArray<int>>(16);
            mesh->getBoundaryVertices(*slot);
        }
        return *slot;
    }

    void finishEdit()
    {
        if (!editing)
            return;
        editing = false;
        if (auto* merged = qobject_cast<KyPolyMesh*>(shape ? shape->getGeometry() : nullptr))
            merged->finishEdit();
    }

    void setOptions(bool ignore, bool weld, int lod, int uv)
    {
        ignoreInvisible = ignore;
        weldSeams = weld;
        lodLevel = lod;
        uvSet = uv;
    }

    int offsetOf(const KyNode* node) const
    {
        const int i = int(bones.indexOf(const_cast<KyBone*>(static_cast<const KyBone*>(node))));
        return i >= 0 && i < vertexOffsets.count() ? vertexOffsets[i] : -1;
    }

    void prepareSubD(KyObject* object);
    int addNode(KyNode* node);
    std::vector<int> weldRemap(KyNode* node, KyPolyShape* shape, int numVerts);
    int append(KyPolyMesh* geometry, KyShape* source, const std::vector<int>& remap, const QString& name);
    int mergedMaterial(KyMaterial* material);
};

KyExportMesh::KyExportMesh()
    : d(std::make_unique<Private>())
{
}

KyExportMesh::~KyExportMesh()
{
    delete d->shape;
}

void KyExportMesh::release()
{
    delete this;
}

void KyExportMesh::prepareFigure(KySkeleton* skeleton, bool ignoreInvisible, bool weldSeams, int lodLevel, int uvSet)
{
    d->setOptions(ignoreInvisible, weldSeams, lodLevel, uvSet);
    if (!skeleton)
        return;
    d->label = skeleton->getName();
    KyObject* object = skeleton->getObject();
    if (object && qobject_cast<KySubDFigure*>(object->getCurrentShape())) {
        d->prepareSubD(object);
        return;
    }
    skeleton->getAllBones(d->bones);
    d->expect(d->bones);
    d->vertexOffsets.setCount(int(d->bones.size()));
    for (int i = 0; i < d->vertexOffsets.count(); ++i)
        d->vertexOffsets[i] = -1;
    for (int i = 0; i < int(d->bones.size()); ++i)
        d->vertexOffsets[i] = d->addNode(d->bones.at(i));
    d->finishEdit();
}

void KyExportMesh::prepareNode(KyNode* node, bool ignoreInvisible, bool weldSeams, int lodLevel, int uvSet)
{
    d->setOptions(ignoreInvisible, weldSeams, lodLevel, uvSet);
    if (!node)
        return;
    d->label = node->getName();
    KyObject* object = node->getObject();
    if (object && qobject_cast<KySubDProp*>(object->getCurrentShape())) {
        d->prepareSubD(object);
        return;
    }
    d->vertexOffsets.setCount(1);
    d->vertexOffsets[0] = -1;
    d->vertexOffsets[0] = d->addNode(node);
    d->finishEdit();
}

KyShape* KyExportMesh::getShape() const
{
    return d->shape;
}

KyGeometry* KyExportMesh::getGeometry() const
{
    return d->shape ? d->shape->getGeometry() : nullptr;
}

const KyGroupMap* KyExportMesh::getGroupMap() const
{
    return &d->groupMap;
}

int KyExportMesh::getNumGroups() const
{
    return d->groupMap.getNumGroups();
}

int KyExportMesh::getKind() const
{
    return d->kind;
}

QList<KyBone*> KyExportMesh::getBones() const
{
    return d->bones;
}

int KyExportMesh::getVertexOffset(const KyNode* bone) const
{
    return d->offsetOf(bone);
}

void KyExportMesh::Private::expect(const QList<KyBone*>& nodes)
{
    for (KyBone* bone : nodes) {
        KyObject* object = bone ? bone->getObject() : nullptr;
        auto* mesh = object ? qobject_cast<KyPolyMesh*>(object->getCachedGeom()) : nullptr;
        if (!mesh)
            continue;
        expected[0] += mesh->getNumVertices();
        expected[1] += mesh->getUVs() ? mesh->getUVs()->getNumValues() : 0;
        expected[2] += mesh->getNumTris();
        expected[3] += mesh->getNumQuads();
    }
}

void KyExportMesh::Private::prepareSubD(KyObject* object)
{
    auto* mesh = qobject_cast<KySubDMesh*>(object->getCachedGeom());
    KyShape* source = object->getCurrentShape();
    if (!mesh || !source)
        return;
    // A figure's local materials are those of its bones; a prop's are its own list.
    auto* figure = qobject_cast<KySubDFigure*>(source);
    auto* subd = new KySubDShape;
    subd->setSubDMesh(mesh);
    for (int i = 0, n = mesh->getNumMaterialGroups(); i < n; ++i)
        subd->insertMaterial(figure ? figure->getLocalMaterial(i) : source->getMaterial(i), -1);
    shape = subd;
}

int KyExportMesh::Private::addNode(KyNode* node)
{
    KyObject* object = node ? node->getObject() : nullptr;
    if (!object || (ignoreInvisible && !node->isVisible()))
        return -1;
    KyShape* current = object->getCurrentShape();
    KyGeometry* geometry = object->getCachedGeom();
    if (!current || !geometry)
        return -1;

    KyMRMMesh* lodMesh = nullptr;
    int keptFacetSet = -1;
    if (lodLevel >= 0 && qobject_cast<KyMRMShape*>(current)) {
        lodMesh = qobject_cast<KyMRMMesh*>(static_cast<KyPolyShape*>(current)->getPolyMesh());
        if (lodMesh) {
            keptFacetSet = lodMesh->getActiveFacetSetId();
            lodMesh->setActiveFacetSet(lodLevel);
            object->update(*node, false);
            geometry = object->getCachedGeom();
        }
    }

    auto* polyShape = qobject_cast<KyPolyShape*>(current);
    KyTSharedPointer<KyPolyMesh> alternate;
    if (uvSet >= 0 && polyShape && qobject_cast<KyPolyMesh*>(geometry)) {
        KyPolyMesh* base = polyShape->getPolyMesh();
        if (KyVertexMap* set = base ? base->getUVSet(uvSet) : nullptr) {
            alternate = static_cast<KyPolyMesh*>(geometry)->createAlternateUVMesh(set);
            geometry = alternate.getPointer();
        }
    }

    int offset = -1;
    auto* polyGeometry = qobject_cast<KyPolyMesh*>(geometry);
    if (polyShape && polyGeometry) {
        const std::vector<int> remap = weldRemap(node, polyShape, polyGeometry->getNumVertices());
        offset = append(polyGeometry, current, remap, node->getName());
    }

    if (lodMesh && keptFacetSet >= 0) {
        lodMesh->setActiveFacetSet(keptFacetSet);
        // The scene shows the level its control names again, not the one just exported.
        object->update(*node, false);
    }
    return offset;
}

std::vector<int> KyExportMesh::Private::weldRemap(KyNode* node, KyPolyShape* shape, int numVerts)
{
    // Sized from the geometry that is appended, which a deformer may have made larger or smaller
    // than the shape's own mesh.
    std::vector<int> remap(size_t(std::max(numVerts, 0)), -1);
    if (!weldSeams)
        return remap;
    KySkeleton* skeleton = node->getSkeleton();
    if (!skeleton)
        return remap;
    KyBone* target = nullptr;
    KyWeld* weld = nullptr;
    for (QListIterator<KyWeld*> it = skeleton->weldListIterator(); it.hasNext();) {
        KyWeld* candidate = it.next();
        if (candidate && candidate->getWeldBone() == node) {
            weld = candidate;
            target = weld->getTargetBone();
            break;
        }
    }
    if (!target)
        return remap;
    const int targetOffset = offsetOf(target);
    if (targetOffset < 0)
        return remap;
    KyObject* targetObject = target->getObject();
    auto* targetShape = targetObject ? qobject_cast<KyPolyShape*>(targetObject->getCurrentShape()) : nullptr;
    KyPolyMesh* targetMesh = targetShape ? targetShape->getPolyMesh() : nullptr;
    KyPolyMesh* ownMesh = shape->getPolyMesh();
    if (!targetMesh || !ownMesh)
        return remap;
    // The target's copy in the merged mesh ends where the next appended vertices began.
    KyGeometry* merged = this->shape ? this->shape->getGeometry() : nullptr;
    const int targetCount = std::min(targetMesh->getNumVertices(),
                                     merged ? merged->getNumVertices() - targetOffset : 0);
    // The pairs the figure's weld found for these meshes when it last closed the seam, as long as
    // neither topology changed since: finding them again was a third of a figure's preparation.
    // Meshes of levels of detail change their faces with the level, so theirs are found anew.
    const bool levels = qobject_cast<KyMRMMesh*>(ownMesh) || qobject_cast<KyMRMMesh*>(targetMesh);
    KyPolyWeld* polyWeld = weld->getPolyWeld();
    const KyPolyWeldMap* kept = levels || !polyWeld ? nullptr : polyWeld->getWeldMapFor(ownMesh, targetMesh);
    KyPolyWeldMap found;
    if (!kept)
        found.generateWeldMap(ownMesh, border(ownMesh), targetMesh, border(targetMesh));
    const KyPolyWeldMap& map = kept ? *kept : found;
    for (int i = 0; i < map.count(); ++i) {
        const KyVertexWeld& pair = map[i];
        if (pair.weldedVertex >= 0 && pair.weldedVertex < int(remap.size()) && pair.targetVertex >= 0
            && pair.targetVertex < targetCount)
            remap[size_t(pair.weldedVertex)] = targetOffset + pair.targetVertex;
    }
    return remap;
}

int KyExportMesh::Private::append(KyPolyMesh* geometry, KyShape* source, const std::vector<int>& remap,
                                  const QString& name)
{
    if (!shape) {
        auto* poly = new KyPolyShape;
        poly->setPolyMesh(new KyPolyMesh);
        shape = poly;
        kind = 1;
    } else if (kind != 1) {
        return 0;
    }
    auto* merged = qobject_cast<KyPolyMesh*>(shape->getGeometry());
    if (!merged || !geometry)
        return 0;
    groupMap.addGroup(name, merged->getNumTris(), merged->getNumQuads(), merged->getNumPolys());
    // One edit for the whole figure: closing it after every bone would rebuild the material
    // groups of everything merged so far, once per bone.
    if (!editing) {
        merged->beginEdit(true);
        editing = true;
        // Face lists sized for the whole figure once, instead of doubling as the bones come.
        const int tris = merged->getNumTris(), quads = merged->getNumQuads();
        if (expected[2] > tris) {
            merged->setNumTris(expected[2]);
            merged->setNumTris(tris);
        }
        if (expected[3] > quads) {
            merged->setNumQuads(expected[3]);
            merged->setNumQuads(quads);
        }
    }

    const int offset = merged->getNumVertices();
    const int n = geometry->getNumVertices();
    // The arrays grow by no more than each bone's part, so without room kept ahead every bone
    // would copy all merged so far.
    if (offset + n > vertexRoom) {
        vertexRoom = std::max({offset + n, 2 * vertexRoom, expected[0]});
        merged->setVertexArray(vertexRoom);
    }
    KyPnt3* points = merged->setVertexArray(offset + n);
    if (points && n > 0)
        std::memcpy(static_cast<void*>(points + offset), geometry->getVerticesPtr(), size_t(n) * sizeof(KyPnt3));

    KyMap* mergedUVs = merged->getUVs();
    KyMap* uvs = geometry->getUVs();
    const int uvOffset = mergedUVs ? mergedUVs->getNumValues() : 0;
    const int numUVs = uvs ? uvs->getNumValues() : 0;
    if (mergedUVs && numUVs > 0) {
        if (uvOffset + numUVs > uvRoom) {
            uvRoom = std::max({uvOffset + numUVs, 2 * uvRoom, expected[1]});
            mergedUVs->setNumValues(uvRoom);
        }
        mergedUVs->setNumValues(uvOffset + numUVs);
        std::memcpy(mergedUVs->getPnt2ArrayPtr() + 2 * size_t(uvOffset), uvs->getPnt2ArrayPtr(),
                    size_t(numUVs) * 2 * sizeof(float));
    }

    int lastMaterial = -1;
    auto addFace = [&](quint8 material, const KyHalfEdge* corners, int count) {
        if (material != lastMaterial) {
            merged->activateMaterial(mergedMaterial(source->getMaterial(material)));
            lastMaterial = material;
        }
        merged->startFace();
        for (int c = 0; c < count; ++c) {
            const int v = corners[c].vertIdx;
            const int mapped = v >= 0 && v < int(remap.size()) && remap[size_t(v)] >= 0 ? remap[size_t(v)] : offset + v;
            merged->addFaceEdge(mapped, uvOffset + corners[c].uvwIdx);
        }
        merged->finishFace();
    };
    const KyTriangle* tris = geometry->getTrisPtr();
    for (int i = 0, count = geometry->getNumTris(); i < count; ++i)
        addFace(tris[i].material, tris[i].edges, 3);
    const KyQuad* quads = geometry->getQuadsPtr();
    const int numQuads = geometry->getNumQuads();
    const auto mapped = [&](const KyHalfEdge& corner) {
        const int v = corner.vertIdx;
        return v >= 0 && v < int(remap.size()) && remap[size_t(v)] >= 0 ? remap[size_t(v)] : offset + v;
    };
    const auto sound = [&](const KyQuad& q, int v[4]) {
        bool ok = true;
        for (int c = 0; c < 4; ++c) {
            v[c] = mapped(q.edges[c]);
            ok = ok && v[c] >= 0 && uvOffset + q.edges[c].uvwIdx >= 0;
        }
        return ok;
    };
    int v[4];
    const bool firstSound = numQuads > 0 && sound(quads[0], v);
    if (numQuads > 0)
        addFace(quads[0].material, quads[0].edges, 4);
    // The first quad through the edit calls marks the mesh as they do for every face; the others
    // are written as finishFace writes them, into a list sized once, instead of one call per
    // corner of a whole figure. From a quad with a corner the calls would change or drop on, the
    // rest go through them.
    int direct = 1;
    if (numQuads > 1 && firstSound) {
        const int first = merged->getNumQuads();
        merged->setNumQuads(first + numQuads - 1);
        KyQuad* out = merged->getQuadsPtr() + first;
        int activeMaterial = mergedMaterial(source->getMaterial(quads[0].material));
        for (; direct < numQuads; ++direct, ++out) {
            const KyQuad& q = quads[direct];
            if (!sound(q, v))
                break;
            if (q.material != lastMaterial) {
                activeMaterial = mergedMaterial(source->getMaterial(q.material));
                merged->activateMaterial(activeMaterial);
                lastMaterial = q.material;
            }
            out->reserved = 0;
            out->material = quint8(activeMaterial & 0xFF);
            for (int c = 0; c < 4; ++c)
                out->edges[c] = KyHalfEdge{v[c], uvOffset + q.edges[c].uvwIdx, v[c]};
        }
        merged->setNumQuads(first + direct - 1);
    }
    for (int i = direct; i < numQuads; ++i)
        addFace(quads[i].material, quads[i].edges, 4);
    const KyPolygon* polys = geometry->getPolysPtr();
    for (int i = 0, count = geometry->getNumPolys(); i < count; ++i)
        addFace(polys[i].material, polys[i].edges, polys[i].numEdges);
    return offset;
}

int KyExportMesh::Private::mergedMaterial(KyMaterial* material)
{
    int i = shape->findMaterialIndex(material);
    if (i < 0) {
        shape->insertMaterial(material, -1);
        i = shape->findMaterialIndex(material);
    }
    if (i >= kyMaxMergedMaterials && !warnedMaterials && kyApp) {
        warnedMaterials = true;
        kyApp->warning(QStringLiteral("The figure '%1' uses more than %2 materials; faces of the later ones "
                                      "take the wrong material in the export.")
                           .arg(label)
                           .arg(kyMaxMergedMaterials));
    }
    return i;
}
