// The polygon shape: its mesh and working mesh, its file sections and undo.
#include "shapes/kypolyshape.h"

#include "base/kyundostack.h"
#include "elements/kyobject.h"
#include "fileio/kyfileio.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kymaterial.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape_p.h"
#include "shapes/kypolyshapegeomundoitem.h"
#include "shapes/kyvertexmap.h"

namespace {

// Keeps a mesh and a working mesh that is derived from it on demand. updateUVs() drops the working
// mesh, and the next getModifiableGeom() has updateWorkingMesh() derive it again from the UV sets
// the materials choose. Loading ends in the same setPolyMesh() that other callers use:
// loadSection() reads the pointer, setPointer() passes on the mesh, and postLoadFile() then
// discards the working mesh.
enum : short { kyPolyShapeMeshSection = 0x82 };

} // namespace

KyPolyShape::KyPolyShape() : d(kyPropertyNew<Private>()) {}

// The bump vectors go with the shape: nothing else could free them once it is gone.
KyPolyShape::~KyPolyShape() = default;

void KyPolyShape::setPolyMesh(KyPolyMesh* mesh)
{
    if (mesh == d->mesh.getPointer())
        return;
    // Pushed while d->mesh is still the outgoing mesh, which the item is given; after the
    // assignment below it would receive the new one.
    if (kyUndoStack && kyUndoStack->canPushItems())
        kyUndoStack->push(new KyPolyShapeGeomUndoItem(this, d->mesh));
    if (d->mesh)
        disconnect(d->mesh.getPointer(), nullptr, this, nullptr);
    d->mesh = mesh;
    d->working = mesh;
    if (mesh) {
        connect(mesh, &KyPolyMesh::topologyChanged, this, &KyPolyShape::updateGeom);
        connect(mesh, &KyGeometry::uvListChanged, this, &KyPolyShape::updateGeom);
    }
    emit geomChanged();
}

KyGeometry* KyPolyShape::getGeometry() const
{
    return d->mesh;
}

KyPolyMesh* KyPolyShape::getPolyMesh() const
{
    return d->mesh;
}

void KyPolyShape::updateUVs()
{
    // Null marks the working mesh as out of date, so getModifiableGeom() builds it again when next
    // asked.
    d->working = nullptr;
    if (auto* object = qobject_cast<KyObject*>(getElementParent()))
        object->invalidateCache();
}

void KyPolyShape::updateWorkingMesh() const
{
    KyPolyMesh* mesh = d->mesh;
    if (!mesh || mesh->getNumUVSets() < 1)
        return;
    KyVertexMap* base = mesh->getUVSet(0);
    const int numMaterials = getNumMaterials();
    QList<KyVertexMap*> sets;
    sets.reserve(numMaterials);
    bool allBase = true;
    bool allSame = true;
    for (int i = 0; i < numMaterials; ++i) {
        const KyMaterial* material = getMaterial(i);
        KyVertexMap* set = material ? material->getActiveUVSet(const_cast<KyPolyShape*>(this)) : base;
        if (!set)
            set = base;
        allBase = allBase && set == base;
        // For the first material sets is still empty, so value(0, set) returns set itself and the
        // test holds; later sets are compared with the first.
        allSame = allSame && set == sets.value(0, set);
        sets << set;
    }
    KyPolyMesh* working = nullptr;
    if (numMaterials == 0 || allBase) {
        working = mesh;
    } else if (allSame) {
        working = mesh->createAlternateUVMesh(sets.first());
    } else {
        // The copy takes one set per material group: groups beyond the materials keep the base set,
        // and materials beyond the groups serve no face.
        QList<KyVertexMap*> perGroup;
        // With three groups and two materials that chose A and B, the list becomes A, B, base.
        for (int i = 0; i < mesh->getNumMaterialGroups(); ++i)
            perGroup << sets.value(i, base);
        working = mesh->createAlternateUVMesh(perGroup);
    }
    d->working = working;
    working->invalidateVBOs(false);
}

KyVertexMesh* KyPolyShape::getModifiableGeom(bool isRender) const
{
    if (!d->working)
        updateWorkingMesh();
    if (!d->working)
        return nullptr;
    return d->working->getModifiableGeom(isRender);
}

void KyPolyShape::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyPolyShapeMeshSection) {
        file->readPointer();
        return;
    }
    KyShape::loadSection(file, sectionId);
}

void KyPolyShape::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId == kyPolyShapeMeshSection) {
        setPolyMesh(kyPropertyCast<KyPolyMesh>(target, "KyPolyMesh"));
        return;
    }
    KyShape::setPointer(file, sectionId, pointerId, target);
}

void KyPolyShape::postLoadFile(const KyInFile* file)
{
    KyShape::postLoadFile(file);
    // setPolyMesh() made the mesh its own working mesh; dropping that here has the materials' UV
    // sets looked up after loading.
    updateUVs();
}

void KyPolyShape::save(KyOutFile* file) const
{
    KyShape::save(file);
    file->writePointerSection(kyPolyShapeMeshSection, d->mesh, 0);
}

void KyPolyShape::setStorablePaths(const QString& path)
{
    // With the path "scene/" and a fixed name of "Box" the mesh gets "scene/Box/", while the shape
    // itself gets "scene/".
    if (d->mesh)
        d->mesh->setStorablePaths(path + KyFileIO::fixName(objectName()) + QLatin1Char('/'));
    KyBase::setStorablePaths(path);
}
