/*
 * Wires a multi-resolution shape to the property that picks its level and to the level signals of
 * its mesh. The constructor and file loading both hand the property to setControl, while
 * setMRMMesh passes the mesh to the base shape and connects its signals to slots that do nothing.
 * Saving writes the property as a pointer section, which comes back through loadSection and then
 * setPointer.
 */
#include "shapes/kymrmshape.h"

#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyenumproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "shapes/kymrmmesh.h"

#include <QtCore/QPointer>

namespace {

enum : short { kyMRMShapeControlSection = 0x8A };

} // namespace

struct KyMRMShape::Private
{
    // Turns null by itself when the property is deleted, so getMRMControl can answer null.
    QPointer<KyEnumProperty> control;
};

KyMRMShape::KyMRMShape()
    : d(kyPropertyNew<Private>())
{
    auto* control = kyPropertyNew<KyEnumProperty>(QStringLiteral("mrmlevel"), false, false);
    control->setLabel(QStringLiteral("Resolution Level"));
    control->setPath(QStringLiteral("/General/Mesh Resolution"));
    setControl(control);
    // Part of the new shape, not a change anyone undoes.
    addPropertyToList(control);
}

KyMRMShape::~KyMRMShape() = default;

void KyMRMShape::setControl(KyEnumProperty* control)
{
    d->control = control;
    if (control)
        connect(control, &KyProperty::currentValueChanged, this, &KyMRMShape::updateMRMControl);
}

void KyMRMShape::setMRMMesh(KyMRMMesh* geom)
{
    // Setting the mesh already held would connect its signals a second time.
    if (static_cast<KyPolyMesh*>(geom) == getPolyMesh())
        return;
    setPolyMesh(geom);
    if (geom) {
        connect(geom, &KyMRMMesh::facetSetListChanged, this, &KyMRMShape::updateFacetSetList);
        connect(geom, &KyMRMMesh::activeFacetSetChanged, this, &KyMRMShape::updateFacetSet);
    }
}

KyMRMMesh* KyMRMShape::getMRMMesh() const
{
    // Null when the shape has no mesh and also when its mesh is of another class.
    return qobject_cast<KyMRMMesh*>(getPolyMesh());
}

KyEnumProperty* KyMRMShape::getMRMControl() const
{
    return d->control;
}

void KyMRMShape::finalize(KyNode*, KyGeometry*, bool)
{
}

// The level switching belongs to the shape's clients.
void KyMRMShape::updateMRMControl()
{
}

void KyMRMShape::updateFacetSetList()
{
}

void KyMRMShape::updateFacetSet(int)
{
}

void KyMRMShape::subdivideCatmullClark(KyPolyMesh*, int)
{
}

void KyMRMShape::save(KyOutFile* file) const
{
    KyPolyShape::save(file);
    file->writePointerSection(kyMRMShapeControlSection, d->control.data(), 0);
}

void KyMRMShape::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyMRMShapeControlSection) {
        // Only takes the stored pointer from the file; the property itself arrives through
        // setPointer.
        file->readPointer();
        return;
    }
    KyPolyShape::loadSection(file, sectionId);
}

void KyMRMShape::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId == kyMRMShapeControlSection) {
        // The property from the file takes the place of the one the constructor made.
        setControl(kyPropertyCast<KyEnumProperty>(target, "KyEnumProperty"));
        return;
    }
    KyPolyShape::setPointer(file, sectionId, pointerId, target);
}

void KyMRMShape::postLoadFile(const KyInFile* file)
{
    KyPolyShape::postLoadFile(file);
}
