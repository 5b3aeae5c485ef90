/*
 * Keeps a shape's ordered materials and the ones now selected, and relays what those materials
 * report as signals of the shape. Inserting, removing, replacing and loading share the same
 * duties: the material is told of the shape by addedTo or removedFrom, its signals are connected
 * or cut, and the slot's shared pointer holds the reference. The list edits also push an undo item
 * when the undo stack takes one. On loading, setPointer fills slots by index and may leave null
 * ones; postLoadFile then hands over old UVs and adds missing materials.
 */
#include "shapes/kyshape.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostack.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kygeometry.h"
#include "shapes/kymap.h"
#include "shapes/materiallistundoitem.h"
#include "shapes/materialreplaceundoitem.h"

namespace {

// These ids are written into files, so changing a value makes saved sections unreadable. save
// writes no legacy UV section; that id is only read.
enum : short {
    kyShapeMaterialsSection = 0x80,
    kyShapeLegacyUVSection = 0x81,
    kyShapeLabelSection = 0x83,
};

using KyMaterialArray = KyTArray<KyTSharedPointer<KyMaterial>>;

bool kyShapeCanPush()
{
    return kyUndoStack && kyUndoStack->canPushItems();
}

// By the raw pointer: a shared pointer made to look one up would hold the only reference of a
// material nobody keeps yet, and delete it when it goes.
int kyShapeIndexOf(const KyMaterialArray& list, const KyMaterial* mat)
{
    // A null mat matches the first empty slot, so callers that mean a real material check for null
    // first.
    for (int i = 0; i < list.count(); ++i) {
        if (list[i].getPointer() == mat)
            return i;
    }
    return -1;
}

// The array's own clear keeps its slots' references until they are overwritten.
void kyShapeClear(KyMaterialArray& list)
{
    for (int i = 0; i < list.count(); ++i)
        list[i] = nullptr;
    list.clear();
}

} // namespace

struct KyShape::Private
{
    // A slot may be null; every listed material holds a reference of the array.
    KyMaterialArray materials{8};
    // In the order they became selected.
    KyMaterialArray selected{8};
    // Empty when no label was given; getLabel then falls back to the object name.
    QString label;
    // Only from reading an old file until the file is finished.
    KyTSharedPointer<KyMap> legacyUVs;
};

KyShape::KyShape() : d(kyPropertyNew<Private>())
{
    setObjectName(QStringLiteral("shape"));
}

// Materials can outlive the shape, so each is told it is no longer used here before the arrays let
// go of their references. Null slots are skipped, and no signal or undo item is made.
KyShape::~KyShape()
{
    for (int i = 0; i < d->materials.count(); ++i) {
        if (KyMaterial* mat = d->materials[i])
            mat->removedFrom(this);
    }
}

void KyShape::takeAt(KyMaterialArray& list, int index)
{
    // Removal moves the later entries down and leaves the old last slot still holding a reference
    // just past the new count. Taking index 0 of three entries gives count 2, so slot 2 is the one
    // to null.
    list.removeByIndex(index, 1);
    list.getValuesUnlocked()[list.count()] = nullptr;
}

// Must run once per listing: a second call for the same material would make each slot run twice
// per signal. The disconnect calls in this class cut all three connections together.
void KyShape::connectMaterial(KyMaterial* mat)
{
    connect(mat, &KyMaterial::selectionStateChanged, this, &KyShape::updateMaterialSelection);
    connect(mat, &KyMaterial::settingsChanged, this, &KyShape::updateMaterials);
    connect(mat, &KyMaterial::uvsChanged, this, &KyShape::updateUVs);
}

// ---------------------------------------------------------------------------------------------
// The material list

unsigned int KyShape::insertMaterial(KyMaterial* mat, int index)
{
    if (!mat) {
        qWarning("NULL pointer passed to KyShape::insertMaterial()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (kyShapeIndexOf(d->materials, mat) >= 0)
        return KY_ITEM_ALREADY_EXISTS;
    // Settled before the undo item is made, so that the item records the real position: with three
    // materials, both -1 and 9 become 3.
    if (index < 0 || index >= d->materials.count())
        index = d->materials.count();
    if (kyShapeCanPush())
        kyUndoStack->push(kyPropertyNew<MaterialListUndoItem>(this, mat, index, true));
    d->materials.insert(index, mat);
    mat->addedTo(this);
    // A material that is already selected sends no change of state on being listed, so it has to
    // enter the selection here.
    if (mat->isSelected())
        d->selected.append(mat);
    emit materialAdded(mat);
    emit materialListChanged();
    connectMaterial(mat);
    return KY_NO_ERROR;
}

unsigned int KyShape::removeMaterial(KyMaterial* mat)
{
    if (!mat) {
        qWarning("NULL pointer passed to KyShape::removeMaterial()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const int index = kyShapeIndexOf(d->materials, mat);
    if (index < 0)
        return KY_ITEM_DOES_NOT_EXIST;
    // The list's reference may be the last one; this keeps the material through the signals.
    const KyTSharedPointer<KyMaterial> keep(mat);
    // Cut first, so nothing the material emits while being removed reaches this shape's slots.
    disconnect(mat, nullptr, this, nullptr);
    mat->removedFrom(this);
    takeAt(d->materials, index);
    const int selectedAt = kyShapeIndexOf(d->selected, mat);
    if (selectedAt >= 0)
        takeAt(d->selected, selectedAt);
    // Carries the index the material had, which is what undoing needs to put it back in the same
    // place.
    if (kyShapeCanPush())
        kyUndoStack->push(kyPropertyNew<MaterialListUndoItem>(this, mat, index, false));
    // Both arrays are already without the material, so a listener that reads them sees the
    // finished state.
    emit materialRemoved(mat);
    emit materialListChanged();
    return KY_NO_ERROR;
}

unsigned int KyShape::replaceMaterial(KyMaterial* current, KyMaterial* newMat)
{
    if (!current || !newMat) {
        qWarning("NULL pointer passed to KyShape::replaceMaterial()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const int index = kyShapeIndexOf(d->materials, current);
    if (index < 0)
        return KY_ITEM_DOES_NOT_EXIST;
    if (kyShapeCanPush())
        kyUndoStack->push(kyPropertyNew<MaterialReplaceUndoItem>(this, newMat, current));
    // Keeps current alive until the return, past the point where its slot gives up the reference.
    const KyTSharedPointer<KyMaterial> keep(current);
    const bool wasSelected = current->isSelected();
    disconnect(current, nullptr, this, nullptr);
    // Copies the state either way, so a selected newMat is unselected when current was not
    // selected. The connection to newMat is made further down, which leaves the selection list to
    // be updated by hand here.
    newMat->select(wasSelected);
    if (wasSelected) {
        const int selectedAt = kyShapeIndexOf(d->selected, current);
        if (selectedAt >= 0)
            takeAt(d->selected, selectedAt);
        // The replacement joins at the end of the selection, not at the place current had in it.
        d->selected.append(newMat);
        emit materialSelectionChanged();
    }
    current->removedFrom(this);
    newMat->addedTo(this);
    connectMaterial(newMat);
    d->materials[index] = newMat;
    emit materialListChanged();
    return KY_NO_ERROR;
}

unsigned int KyShape::setLabel(const QString& label)
{
    // The base class may refuse the label, and the stored one then stays as it was. An accepted
    // label is kept without its outer blanks, so "  Arm " becomes "Arm".
    const unsigned int result = KyElement::setLabel(label);
    if (result == KY_NO_ERROR)
        d->label = label.trimmed();
    return result;
}

QString KyShape::getLabel() const
{
    return d->label.isEmpty() ? objectName() : d->label;
}

void KyShape::getAllMaterials(KyMaterialArray& list) const
{
    kyShapeClear(list);
    for (int i = 0; i < d->materials.count(); ++i)
        list.appendIfUnique(d->materials[i]);
}

// The result holds plain pointers and no references, so it is good only while the materials live.
// An empty slot shows up as a null entry.
QObjectList KyShape::getAllMaterials() const
{
    KyMaterialArray all;
    getAllMaterials(all);
    QObjectList list;
    for (int i = 0; i < all.count(); ++i)
        list.append(all[i].getPointer());
    return list;
}

int KyShape::getNumMaterials() const
{
    return d->materials.count();
}

KyMaterial* KyShape::getMaterial(int which) const
{
    // Null is also the answer for an empty slot, but only an index outside 0 to count - 1 is
    // warned about.
    if (which < 0 || which >= d->materials.count()) {
        qWarning("Index out of range in KyShape::getMaterial()");
        return nullptr;
    }
    return d->materials[which];
}

KyMaterial* KyShape::findMaterial(const QString& name) const
{
    const int index = findMaterialIndex(name);
    return index < 0 ? nullptr : d->materials[index].getPointer();
}

// Compares exactly, case included, and passes over empty slots; -1 when nothing matches.
int KyShape::findMaterialIndex(const QString& name) const
{
    for (int i = 0; i < d->materials.count(); ++i) {
        const KyMaterial* mat = d->materials[i];
        if (mat && mat->objectName() == name)
            return i;
    }
    return -1;
}

int KyShape::findMaterialIndex(const KyMaterial* mat) const
{
    return kyShapeIndexOf(d->materials, mat);
}

void KyShape::getAllSelectedMaterials(KyMaterialArray& list) const
{
    kyShapeClear(list);
    for (int i = 0; i < d->selected.count(); ++i)
        list.appendIfUnique(d->selected[i]);
}

QObjectList KyShape::getAllSelectedMaterials() const
{
    QObjectList list;
    for (int i = 0; i < d->selected.count(); ++i)
        list.append(d->selected[i].getPointer());
    return list;
}

int KyShape::getNumSelectedMaterials() const
{
    return d->selected.count();
}

KyMaterial* KyShape::getSelectedMaterial(int which) const
{
    if (which < 0 || which >= d->selected.count()) {
        qWarning("Index out of range in KyShape::getSelectedMaterial()");
        return nullptr;
    }
    return d->selected[which];
}

bool KyShape::hasMultipleLOD() const
{
    return false;
}

void KyShape::finalize(KyNode&, KyGeometry&, bool) {}

void KyShape::updateUVs() {}

// Selecting a material twice is ignored without a signal, which keeps it in the list once.
// Unselecting emits its signals even when the material was not in the list.
void KyShape::updateMaterialSelection(KyMaterial* mat, bool onOff)
{
    const int at = kyShapeIndexOf(d->selected, mat);
    if (onOff) {
        if (at >= 0)
            return;
        d->selected.append(mat);
        emit materialSelected(mat);
        emit materialSelectionChanged();
        return;
    }
    if (at >= 0)
        takeAt(d->selected, at);
    emit materialUnselected(mat);
    emit materialSelectionChanged();
}

void KyShape::updateGeom()
{
    emit geomChanged();
}

// Passes on a settings change of any connected material, without saying which one changed.
void KyShape::updateMaterials()
{
    emit materialChanged();
}

// ---------------------------------------------------------------------------------------------
// File sections

void KyShape::save(KyOutFile* file) const
{
    KyElement::save(file);
    file->writeStringSection(kyShapeLabelSection, d->label);
    if (d->materials.isEmpty())
        return;
    file->startSection(kyShapeMaterialsSection);
    // The index goes out as the pointer's id, and setPointer uses it as the slot, so the order
    // survives saving and loading.
    for (int i = 0; i < d->materials.count(); ++i)
        file->writePointer(d->materials[i], short(i));
    file->endSection();
}

void KyShape::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyShapeLabelSection:
        // Read straight into the field, so the trimming and checks of setLabel do not apply.
        file->readString(d->label);
        break;
    case kyShapeMaterialsSection:
    case kyShapeLegacyUVSection:
        // Reads on until a nonzero result ends the list; setPointer puts the targets in their
        // places.
        while (file->readPointer() == 0) {
        }
        break;
    default:
        KyElement::loadSection(file, sectionId);
        break;
    }
}

void KyShape::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyShapeMaterialsSection: {
        // The id is the material's index in the list; one before the list cannot be placed.
        if (pointerId < 0) {
            qWarning("Negative material index read in KyShape::setPointer()");
            return;
        }
        KyMaterial* mat = kyPropertyCast<KyMaterial>(target, "KyMaterial");
        // Pads with null slots up to the id, since ids need not arrive in order: with one material
        // listed, id 3 appends three slots.
        while (d->materials.count() <= pointerId)
            d->materials.append(nullptr);
        KyMaterial* old = d->materials[pointerId];
        // Stopping here also keeps a repeated entry from calling addedTo and connecting a second
        // time.
        if (old == mat)
            return;
        // A damaged file naming one index twice: the first material must not keep a shape that
        // no longer lists it.
        if (old) {
            disconnect(old, nullptr, this, nullptr);
            old->removedFrom(this);
        }
        d->materials[pointerId] = mat;
        if (mat) {
            mat->addedTo(this);
            connectMaterial(mat);
        }
        break;
    }
    case kyShapeLegacyUVSection:
        if (pointerId == 0)
            d->legacyUVs = kyPropertyCast<KyMap>(target, "KyMap");
        break;
    default:
        KyElement::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

void KyShape::postLoadFile(const KyInFile* file)
{
    KyElement::postLoadFile(file);
    KyGeometry* geom = getGeometry();
    if (d->legacyUVs) {
        if (geom)
            geom->setUVList(d->legacyUVs);
        d->legacyUVs = nullptr;
    }
    // Asked through the mesh's script interface, so shapes need not know the polygon mesh class.
    if (!geom || !geom->inherits("KyPolyMesh"))
        return;
    int groups = 0;
    // The direct connection runs the call at once, so groups is filled on return. The result is
    // false when the method cannot be invoked.
    if (!QMetaObject::invokeMethod(geom, "getNumMaterialGroups", Qt::DirectConnection, Q_RETURN_ARG(int, groups)))
        return;
    // Each new material pushes the others up: three groups with two materials get one default at
    // 0, and the old ones move to 1 and 2. A fresh material is never listed already, so every
    // insertion adds one and the loop ends.
    while (groups > d->materials.count()) {
        auto* mat = kyPropertyNew<KyDefaultMaterial>();
        mat->setName("default");
        insertMaterial(mat, 0);
    }
}
