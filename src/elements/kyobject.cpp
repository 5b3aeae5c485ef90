#include "elements/kyobject.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyobjectclipboard.h"
#include "elements/kyobjectshapeundoitem.h"
#include "elements/kyscene.h"
#include "elements/modifierlistundoitem.h"
#include "fileio/kyfileio.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyenumproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kymodifier.h"
#include "rigging/kywsmodifier.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

namespace {

enum : short {
    kyObjectModifiersSection = 0x70,
    kyObjectShapesSection = 0x71,
    kyObjectGeometryControlSection = 0x72,
};

// Files before this version list shapes and modifiers only in the object's own sections; files
// before the second keep the geometry control under another label and group.
constexpr unsigned int kyObjectChildVersion = 0x01040705;
constexpr unsigned int kyObjectControlPathVersion = 0x02000026;

bool kyObjectCanPush()
{
    return kyUndoStack && kyUndoStack->canPushItems();
}

// Whether the views want more than boxes: none when every visible view draws boxes, or none is
// visible. Without an interface there are no views to ask, and the answer is yes.
bool kyObjectViewsDrawGeometry()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    if (!mgr)
        return true;
    for (int i = 0; i < mgr->getNumVisibleViewports(); ++i) {
        const KyViewport* viewport = mgr->getViewport(i);
        const Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
        const KyDrawStyle* style = view ? view->getDrawStyle() : nullptr;
        if (style && style->shadeStyle() != KyDrawStyle::WIRE_BOX && style->shadeStyle() != KyDrawStyle::SOLID_BOX)
            return true;
    }
    return false;
}

bool kyObjectQuickDraw()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    return mgr && mgr->isQuickDraw();
}

} // namespace

struct KyObject::Private
{
    // Owned, as element children and Qt children.
    QList<KyShape*> shapes;
    // In the order of application; owned.
    QList<KyModifier*> modifiers;
    KyTSharedPointer<KyVertexMesh> cachedGeom;
    bool cacheValid = false;
    bool builtOnce = false;
    bool lastRender = false;
    bool finalized = false;
    // A file may hand over a control of its own, and the one it displaced goes after the read.
    QPointer<KyEnumProperty> control;
    KyBox3 localBox;
    KyBox3 box;
    KyOrientedBox3 localOrientedBox;
};

KyObject::KyObject() : d(kyPropertyNew<Private>())
{
    // The control is part of the new object, not a change anyone undoes.
    if (kyUndoStack)
        kyUndoStack->lock();
    auto* control = kyPropertyNew<KyEnumProperty>(QStringLiteral("Geometry"), false, false);
    control->setLabel(tr("Geometry Switching"));
    control->setHidden(true);
    control->setPath(QStringLiteral("/General/Misc"));
    addPropertyToList(control);
    if (kyUndoStack)
        kyUndoStack->unlock();
    setGeometryControl(control);
}

KyObject::~KyObject()
{
    removeAllShapes();
    // Deleted while the object is still whole, so no modifier outlives the element it hangs from.
    const QList<KyModifier*> modifiers = d->modifiers;
    d->modifiers.clear();
    for (KyModifier* modifier : modifiers) {
        disconnect(modifier, nullptr, this, nullptr);
        modifier->setParent(nullptr);
        delete modifier;
    }
}

void KyObject::setGeometryControl(KyEnumProperty* control)
{
    if (d->control)
        disconnect(d->control, &KyProperty::currentValueChanged, this, &KyObject::updateGeom);
    d->control = control;
    if (control)
        connect(control, &KyProperty::currentValueChanged, this, &KyObject::updateGeom);
}

void KyObject::showGeometryControl()
{
    if (d->control)
        d->control->setHidden(d->control->getNumItems() < 2);
}

// ---------------------------------------------------------------------------------------------
// Shapes

unsigned int KyObject::addShape(KyShape* shape, int index)
{
    if (!shape) {
        qWarning("NULL shape pointer passed to KyObject::addShape()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (d->shapes.contains(shape))
        return KY_ILLEGAL_OPERATION;
    if (index >= d->shapes.size())
        index = -1;
    if (kyObjectCanPush())
        kyUndoStack->push(kyPropertyNew<KyObjectShapeUndoItem>(this, nullptr, index < 0 ? int(d->shapes.size()) : index));
    addShapeInternal(shape, index, true);
    if (d->control) {
        d->control->addItem(d->control->getUniqueItemString(shape->getLabel()), index);
        showGeometryControl();
    }
    invalidateCache();
    emit shapeAdded(shape);
    return KY_NO_ERROR;
}

void KyObject::addShapeInternal(KyShape* shape, int index, bool adopt)
{
    if (index >= 0)
        d->shapes.insert(qMin(qsizetype(index), d->shapes.size()), shape);
    else
        d->shapes.append(shape);
    if (adopt)
        addElementChild(shape);
    shape->setParent(this);
    connect(shape, &KyShape::geomChanged, this, &KyObject::updateShape);
    connect(shape, &KyShape::materialChanged, this, &KyObject::updateMaterial);
    connect(shape, &KyShape::materialListChanged, this, &KyObject::updateMaterialList);
    connect(shape, &KyShape::materialSelectionChanged, this, &KyObject::updateMaterialSelection);
}

KyShape* KyObject::removeShapeInternal(int index)
{
    if (d->control) {
        d->control->removeItem(index);
        showGeometryControl();
    }
    KyShape* shape = d->shapes.takeAt(index);
    removeElementChild(shape);
    disconnect(shape, nullptr, this, nullptr);
    shape->setParent(nullptr);
    // The kept mesh may be the removed shape's; it must not be drawn for the next one.
    invalidateCache();
    return shape;
}

unsigned int KyObject::removeShape(int index)
{
    if (index < 0 || index >= d->shapes.size()) {
        qWarning("Index out of range in KyObject::removeShape()");
        return KY_ILLEGAL_ARGUMENT;
    }
    KyShape* shape = removeShapeInternal(index);
    if (kyObjectCanPush())
        kyUndoStack->push(kyPropertyNew<KyObjectShapeUndoItem>(this, shape, index));
    else
        delete shape;
    return KY_NO_ERROR;
}

unsigned int KyObject::removeAllShapes()
{
    if (d->control) {
        d->control->removeAllItems();
        d->control->setHidden(true);
    }
    const QList<KyShape*> shapes = d->shapes;
    d->shapes.clear();
    for (KyShape* shape : shapes) {
        removeElementChild(shape);
        disconnect(shape, nullptr, this, nullptr);
        shape->setParent(nullptr);
        delete shape;
    }
    return KY_NO_ERROR;
}

KyShape* KyObject::getCurrentShape() const
{
    if (d->shapes.isEmpty())
        return nullptr;
    const int index = d->control ? d->control->getValue() : 0;
    return index >= 0 && index < d->shapes.size() ? d->shapes.at(index) : nullptr;
}

int KyObject::getNumShapes() const
{
    return int(d->shapes.size());
}

KyShape* KyObject::getShape(int which) const
{
    if (which < 0 || which >= d->shapes.size()) {
        qWarning("Index out of range in KyObject::getShape()");
        return nullptr;
    }
    return d->shapes.at(which);
}

// ---------------------------------------------------------------------------------------------
// Modifiers

unsigned int KyObject::addModifier(KyModifier* modifier, int index)
{
    if (!modifier) {
        qWarning("NULL modifier pointer passed to KyObject::addModifier()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (d->modifiers.contains(modifier))
        return KY_NO_ERROR;
    if (findModifier(modifier->objectName()))
        return KY_NAME_NOT_UNIQUE;
    const bool inside = index >= 0 && index < d->modifiers.size();
    if (kyObjectCanPush())
        kyUndoStack->push(kyPropertyNew<ModifierListUndoItem>(this, nullptr, inside ? index : int(d->modifiers.size())));
    addModifierInternal(modifier, index, true);
    return KY_NO_ERROR;
}

void KyObject::addModifierInternal(KyModifier* modifier, int index, bool adopt, bool announce)
{
    if (index >= 0 && index < d->modifiers.size())
        d->modifiers.insert(index, modifier);
    else
        d->modifiers.append(modifier);
    connect(modifier, &KyModifier::currentValueChanged, this, &KyObject::updateModifier);
    // A modifier deleted from elsewhere leaves the stack rather than a dangling entry.
    connect(modifier, &QObject::destroyed, this, [this](QObject* gone) {
        d->modifiers.removeOne(static_cast<KyModifier*>(gone));
        invalidateCache();
    });
    invalidateCache();
    if (adopt)
        addElementChild(modifier);
    modifier->setParent(this);
    if (!announce)
        return;
    emit modifier->added();
    emit modifierAdded(modifier);
    emit modifierStackChanged();
    emit drawnDataChanged();
}

void KyObject::takeModifier(int index)
{
    KyModifier* modifier = d->modifiers.takeAt(index);
    disconnect(modifier, nullptr, this, nullptr);
    invalidateCache();
    removeElementChild(modifier);
    modifier->setParent(nullptr);
    emit modifier->removed();
    emit modifierRemoved(modifier);
    emit modifierStackChanged();
    emit drawnDataChanged();
}

unsigned int KyObject::removeModifier(KyModifier* modifier)
{
    if (!modifier) {
        qWarning("NULL modifier pointer passed to KyObject::removeModifier()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const int index = int(d->modifiers.indexOf(modifier));
    if (index < 0)
        return KY_ITEM_DOES_NOT_EXIST;
    emit modifier->aboutToBeRemoved();
    const bool kept = kyObjectCanPush();
    if (kept)
        kyUndoStack->push(kyPropertyNew<ModifierListUndoItem>(this, modifier, index));
    takeModifier(index);
    if (!kept)
        delete modifier;
    return KY_NO_ERROR;
}

int KyObject::getNumModifiers() const
{
    return int(d->modifiers.size());
}

KyModifier* KyObject::getModifier(int which) const
{
    if (which < 0 || which >= d->modifiers.size()) {
        qWarning("Index out of range in KyObject::getModifier()");
        return nullptr;
    }
    return d->modifiers.at(which);
}

KyModifier* KyObject::findModifier(const QString& name) const
{
    for (KyModifier* modifier : std::as_const(d->modifiers)) {
        if (modifier->objectName() == name)
            return modifier;
    }
    return nullptr;
}

QListIterator<KyModifier*> KyObject::modifierIterator() const
{
    return QListIterator<KyModifier*>(d->modifiers);
}

// ---------------------------------------------------------------------------------------------
// The kept mesh

void KyObject::invalidateCache()
{
    d->cacheValid = false;
}

void KyObject::invalidateAllCachedGeom()
{
    if (!kyScene)
        return;
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
        if (KyObject* object = it.next()->getObject())
            object->invalidateCache();
    }
}

KyVertexMesh* KyObject::getCachedGeom() const
{
    return d->cachedGeom;
}

KyEnumProperty* KyObject::getGeometryControl() const
{
    return d->control;
}

KyBox3 KyObject::getBoundingBox() const
{
    return d->box;
}

KyBox3 KyObject::getLocalBoundingBox() const
{
    return d->localBox;
}

KyOrientedBox3 KyObject::getLocalOrientedBox() const
{
    return d->localOrientedBox;
}

void KyObject::update(KyNode& node, bool isRender)
{
    if (d->cacheValid && d->lastRender == isRender)
        return;
    if (kyObjectQuickDraw())
        return;
    if (d->builtOnce && !kyObjectViewsDrawGeometry())
        return;
    KyShape* shape = getCurrentShape();
    if (!shape)
        return;
    if (d->cacheValid && !shape->hasMultipleLOD())
        return;
    d->cachedGeom = buildWSGeometry(node, isRender);
    d->box = d->cachedGeom ? d->cachedGeom->getBoundingBox() : KyBox3(node.getOrigin(), node.getEndPoint());
    d->cacheValid = true;
    d->builtOnce = true;
    d->finalized = false;
    d->lastRender = isRender;
}

KyVertexMesh* KyObject::buildWSGeometry(KyNode& node, bool isRender)
{
    KyShape* shape = getCurrentShape();
    if (!shape)
        return nullptr;
    KyVertexMesh* mesh = shape->getModifiableGeom(isRender);
    if (!mesh)
        return nullptr;
    mesh->translate(-node.getOrigin());
    // A failing modifier leaves what it did; the next one goes on from there.
    for (KyModifier* modifier : std::as_const(d->modifiers))
        modifier->apply(*mesh, node);
    d->localBox = mesh->getBoundingBox();
    d->localOrientedBox = mesh->getOrientedBox(KyVec3(0.0f, 0.0f, 0.0f), node.getOrientation(), KyVec3(1.0f, 1.0f, 1.0f));
    mesh->transform(node.getWSTransform());
    if (kyScene) {
        for (QListIterator<KyWSModifier*> it = kyScene->wsModifierListIterator(); it.hasNext();)
            it.next()->apply(*mesh, node);
    }
    return mesh;
}

void KyObject::finalize(KyNode& node, bool isRender)
{
    if (d->finalized || !d->cachedGeom)
        return;
    if (KyShape* shape = getCurrentShape()) {
        shape->finalize(node, *d->cachedGeom, isRender);
        d->finalized = true;
    }
}

void KyObject::draw(const KyDrawStyle& style, const KyNode* node) const
{
    KyShape* shape = getCurrentShape();
    if (shape && d->cachedGeom)
        shape->draw(style, d->cachedGeom, node);
}

void KyObject::render(const KyRenderSettings& settings, const KyNode* node) const
{
    KyShape* shape = getCurrentShape();
    if (shape && d->cachedGeom)
        shape->render(settings, d->cachedGeom, node);
}

// ---------------------------------------------------------------------------------------------
// What the shapes, the modifiers and the control report

void KyObject::updateTime(KyTime)
{
    invalidateCache();
    emit drawnDataChanged();
}

void KyObject::updateModifier()
{
    invalidateCache();
    emit drawnDataChanged();
}

void KyObject::updateTransform()
{
    invalidateCache();
}

void KyObject::updateShape()
{
    invalidateCache();
    emit drawnDataChanged();
}

void KyObject::updateMaterial()
{
    emit drawnDataChanged();
}

void KyObject::updateMaterialList()
{
    emit materialListChanged();
    emit drawnDataChanged();
}

void KyObject::updateMaterialSelection()
{
    emit materialSelectionChanged();
}

void KyObject::updateGeom()
{
    invalidateCache();
    emit currentShapeSwitched();
    emit drawnDataChanged();
    emit materialListChanged();
}

// ---------------------------------------------------------------------------------------------
// Files, copies and the clipboard

void KyObject::setStorablePaths(const QString& path)
{
    const QString objectPath = path + KyFileIO::fixName(objectName()) + QLatin1Char('/');
    for (KyModifier* modifier : std::as_const(d->modifiers))
        modifier->setStorablePaths(objectPath + QStringLiteral("modifiers/"));
    for (KyShape* shape : std::as_const(d->shapes))
        shape->setStorablePaths(objectPath);
}

void KyObject::save(KyOutFile* file) const
{
    KyElement::save(file);
    if (!d->shapes.isEmpty()) {
        file->startSection(kyObjectShapesSection);
        for (const KyShape* shape : std::as_const(d->shapes))
            file->writePointer(shape, 0);
        file->endSection();
    }
    if (!d->modifiers.isEmpty()) {
        file->startSection(kyObjectModifiersSection);
        for (const KyModifier* modifier : std::as_const(d->modifiers))
            file->writePointer(modifier, 0);
        file->endSection();
    }
    file->writePointerSection(kyObjectGeometryControlSection, d->control.data(), 0);
}

void KyObject::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyObjectModifiersSection:
    case kyObjectShapesSection:
        while (file->readPointer() == 0) {
        }
        break;
    case kyObjectGeometryControlSection:
        file->readPointer();
        break;
    default:
        KyElement::loadSection(file, sectionId);
        break;
    }
}

void KyObject::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    const bool adopt = file->getVersion() < kyObjectChildVersion;
    switch (sectionId) {
    case kyObjectModifiersSection:
        if (KyModifier* modifier = kyPropertyCast<KyModifier>(target, "KyModifier"); modifier && !d->modifiers.contains(modifier))
            addModifierInternal(modifier, -1, adopt, false);
        break;
    case kyObjectShapesSection:
        if (KyShape* shape = kyPropertyCast<KyShape>(target, "KyShape"); shape && !d->shapes.contains(shape))
            addShapeInternal(shape, -1, adopt);
        break;
    case kyObjectGeometryControlSection:
        setGeometryControl(kyPropertyCast<KyEnumProperty>(target, "KyEnumProperty"));
        break;
    default:
        KyElement::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

void KyObject::postLoadFile(const KyInFile* file)
{
    if (file->getVersion() < kyObjectControlPathVersion && d->control) {
        d->control->setLabel(tr("Geometry Switching"));
        d->control->setPath(QStringLiteral("/General/Misc"));
    }
}

void KyObject::copyFrom(const KyElement* source)
{
    KyElement::copyFrom(source);
    const auto* object = qobject_cast<const KyObject*>(source);
    if (!object)
        return;
    for (KyModifier* modifier : std::as_const(d->modifiers)) {
        if (const KyModifier* from = object->findModifier(modifier->objectName()))
            modifier->copyFrom(from);
    }
}

KyElementClipboard* KyObject::copyToClipboard() const
{
    // The clipboard's constructor is open to objects only, so not through the helper.
    auto* clipboard = new (std::nothrow) KyObjectClipboard(this);
    if (!clipboard)
        throw QString(QStringLiteral("Out of Memory"));
    return clipboard;
}
