// The subdivision shape: its mesh and working mesh and its file section.
#include "shapes/kysubdshape.h"

#include "elements/kyobject.h"
#include "fileio/kyfileio.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kymaterial.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kyvertexmap.h"

#include <QtCore/QList>

namespace {

enum : short { kySubDShapeMeshSection = 0x82 };

} // namespace

struct KySubDShape::Private
{
    // Set only through setSubDMesh, which keeps the signal connection and the working mesh in step
    // with it.
    KyTSharedPointer<KySubDMesh> mesh;
    // The mesh itself or its copy with the materials' UV sets; null until asked for again.
    mutable KyTSharedPointer<KySubDMesh> working;
};

KySubDShape::KySubDShape() : d(kyPropertyNew<Private>()) {}

KySubDShape::~KySubDShape() = default;

void KySubDShape::setSubDMesh(KySubDMesh* mesh)
{
    // Setting the same mesh again must not connect its signal a second time or announce a change.
    if (mesh == d->mesh.getPointer())
        return;
    // Has to come before the assignment below: afterwards the pointer names the new mesh, and the
    // old one would stay connected to this shape.
    if (d->mesh)
        disconnect(d->mesh.getPointer(), nullptr, this, nullptr);
    d->mesh = mesh;
    // It was made from the old mesh, so the next getModifiableGeom has to build another.
    d->working = nullptr;
    if (mesh)
        connect(mesh, &KyVertexMesh::topologyChanged, this, &KySubDShape::updateGeom);
    emit geomChanged();
}

void KySubDShape::fromPolyShape(const KyPolyShape* shape)
{
    // A null shape, or one without a polygon mesh, leaves this shape as it was.
    const KyPolyMesh* poly = shape ? shape->getPolyMesh() : nullptr;
    if (!poly)
        return;
    KyTSharedPointer<KySubDMesh> mesh(new KySubDMesh);
    mesh->fromPolyMesh(poly);
    // Emits geomChanged before the name and the materials below have been taken over.
    setSubDMesh(mesh);
    setName(shape->objectName().toUtf8().constData());
    for (int i = 0; i < shape->getNumMaterials(); ++i)
        addMaterial(shape->getMaterial(i));
}

KySubDMesh* KySubDShape::getSubDMesh() const
{
    return d->mesh;
}

KyGeometry* KySubDShape::getGeometry() const
{
    return d->mesh;
}

void KySubDShape::makeWorkingMesh() const
{
    KySubDMesh* mesh = d->mesh;
    if (!mesh)
        return;
    // With fewer than two UV sets there is nothing to choose between, so the mesh serves as its
    // own working mesh and no copy is made.
    if (mesh->getNumUVSets() < 2) {
        d->working = mesh;
        return;
    }
    QList<KyVertexMap*> sets;
    // Tells whether one set serves the whole mesh. Materials choosing A, A need one set; A, B need
    // the list, which has one entry per material in material order. A missing material adds a null
    // entry, so positions still match the material numbers.
    bool allSame = true;
    for (int i = 0; i < getNumMaterials(); ++i) {
        const KyMaterial* material = getMaterial(i);
        KyVertexMap* set = material ? material->getActiveUVSet(const_cast<KySubDShape*>(this)) : nullptr;
        allSame = allSame && (sets.isEmpty() || set == sets.first());
        sets << set;
    }
    // Without materials no set is chosen, and the copy keeps the mesh's own UVs.
    d->working = allSame ? mesh->createAlternateUVMesh(sets.value(0, nullptr)) : mesh->createAlternateUVMesh(sets);
}

KyVertexMesh* KySubDShape::getModifiableGeom(bool isRender) const
{
    // The working mesh is built on first use and kept until setSubDMesh or updateUVs drops it.
    // Without a mesh it stays null, and so does the result.
    if (!d->working)
        makeWorkingMesh();
    if (!d->working)
        return nullptr;
    return d->working->getModifiableGeom(isRender);
}

void KySubDShape::draw(const KyDrawStyle&, const KyGeometry*, const KyNode*) const {}

void KySubDShape::render(const KyRenderSettings&, const KyGeometry*, const KyNode*) const {}

void KySubDShape::updateUVs()
{
    // The materials may now choose other sets. The working mesh and the object's cache are dropped
    // before the signal, so whoever asks again on hearing it gets a mesh built with the new
    // choice.
    d->working = nullptr;
    if (auto* object = qobject_cast<KyObject*>(getElementParent()))
        object->invalidateCache();
    emit uvsChanged();
}

void KySubDShape::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kySubDShapeMeshSection) {
        file->readPointer();
        return;
    }
    KySubDBase::loadSection(file, sectionId);
}

void KySubDShape::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId == kySubDShapeMeshSection) {
        setSubDMesh(kyPropertyCast<KySubDMesh>(target, "KySubDMesh"));
        return;
    }
    KySubDBase::setPointer(file, sectionId, pointerId, target);
}

void KySubDShape::save(KyOutFile* file) const
{
    KySubDBase::save(file);
    file->writePointerSection(kySubDShapeMeshSection, d->mesh, 0);
}

void KySubDShape::setStorablePaths(const QString& path)
{
    if (d->mesh)
        d->mesh->setStorablePaths(path + KyFileIO::fixName(objectName()) + QLatin1Char('/'));
    KyBase::setStorablePaths(path);
}
