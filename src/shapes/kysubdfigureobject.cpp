/*
 * Ties a skeleton node to the figure whose bones it joins. The constructor or setPointer() sets
 * the figure; afterwards the calls that would change the shape list or the modifiers refuse with
 * KY_ILLEGAL_OPERATION, and the modifier queries find none. Building geometry hands the skeleton
 * to the figure and returns a copy of the mesh it answers with.
 */
#include "shapes/kysubdfigureobject.h"

#include "base/kyerrorcodes.h"
#include "elements/kyskeleton.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"
#include "shapes/kysubdfigure.h"
#include "shapes/kysubdmesh.h"

#include <QtCore/QPointer>

namespace {

// save(), loadSection() and setPointer() must agree on this number, and saved files carry it.
enum : short { kySubDFigureSection = 0x80 };

} // namespace

struct KySubDFigureObject::Private
{
    // Turns null by itself when the figure is deleted, so getFigure() and buildWSGeometry() see
    // null instead of a stale address.
    QPointer<KySubDFigure> figure;
};

KySubDFigureObject::KySubDFigureObject() : d(kyPropertyNew<Private>()) {}

KySubDFigureObject::KySubDFigureObject(KySubDFigure* figure) : d(kyPropertyNew<Private>())
{
    d->figure = figure;
    // The base's addShape() is named outright because this class's own override refuses every
    // shape.
    if (figure)
        KyObject::addShape(figure, -1);
}

KySubDFigureObject::~KySubDFigureObject() = default;

KySubDFigure* KySubDFigureObject::getFigure() const
{
    return d->figure;
}

// The figure is the object's only shape, and it deforms nothing itself: the bones' objects do.
unsigned int KySubDFigureObject::addShape(KyShape*, int)
{
    return KY_ILLEGAL_OPERATION;
}

unsigned int KySubDFigureObject::removeShape(int)
{
    return KY_ILLEGAL_OPERATION;
}

unsigned int KySubDFigureObject::removeAllShapes()
{
    return KY_ILLEGAL_OPERATION;
}

unsigned int KySubDFigureObject::addModifier(KyModifier*, int)
{
    return KY_ILLEGAL_OPERATION;
}

unsigned int KySubDFigureObject::removeModifier(KyModifier*)
{
    return KY_ILLEGAL_OPERATION;
}

int KySubDFigureObject::getNumModifiers() const
{
    return 0;
}

KyModifier* KySubDFigureObject::getModifier(int) const
{
    return nullptr;
}

KyModifier* KySubDFigureObject::findModifier(const QString&) const
{
    return nullptr;
}

KyVertexMesh* KySubDFigureObject::buildWSGeometry(KyNode& node, bool isRender)
{
    auto* skeleton = qobject_cast<KySkeleton*>(&node);
    // A node that is no skeleton, or a figure that is gone, yields no geometry.
    if (!d->figure || !skeleton)
        return nullptr;
    KySubDMesh* mesh = d->figure->getWSGeom(skeleton);
    // The copy has its own positions, so deforming or subdividing it leaves the figure's joined
    // mesh as it was.
    return mesh ? mesh->getModifiableGeom(isRender) : nullptr;
}

void KySubDFigureObject::save(KyOutFile* file) const
{
    KyObject::save(file);
    file->writePointerSection(kySubDFigureSection, d->figure.data(), 0);
}

void KySubDFigureObject::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kySubDFigureSection) {
        // Only the reference is read here; the target arrives through setPointer() under the same
        // section number.
        file->readPointer();
        return;
    }
    KyObject::loadSection(file, sectionId);
}

void KySubDFigureObject::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId == kySubDFigureSection) {
        d->figure = target ? kyPropertyCast<KySubDFigure>(target, "KySubDFigure") : nullptr;
        return;
    }
    KyObject::setPointer(file, sectionId, pointerId, target);
}
