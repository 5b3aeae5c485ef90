#include "elements/kynode.h"

#include "base/kyerrorcodes.h"
#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "elements/kyelementpropertydeleter.h"
#include "elements/kynodechildlistundoitem.h"
#include "elements/kynodechildundoitem.h"
#include "elements/kynodeeditundoitem.h"
#include "elements/kynodeendpointundoitem.h"
#include "elements/kynodeorientationundoitem.h"
#include "elements/kynodeoriginundoitem.h"
#include "elements/kynoderotorderundoitem.h"
#include "elements/kynodeobjectundoitem.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "elements/kywscache.h"
#include "fileio/kybetatransformdata.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kypointatcontroller.h"
#include "properties/kytpropertyhelpers.h"

#include "elements/kynodeclipboard.h"

#include <QtCore/QPointer>

#include <vector>

namespace {

// Degrees to radians and back as the rotate properties have always been converted: single
// precision constants, used as doubles.
constexpr double kyNodeDegreesToRadians = 0.01745329052209854;
constexpr double kyNodeRadiansToDegrees = 57.29578;

// The rotation axes of a node with the rest orientation: a positive angle about the negated
// unit axis is a right-handed turn about the axis itself.
const KyVec3 kyNodeRestAxes[3] = {KyVec3(-1.0f, 0.0f, 0.0f), KyVec3(0.0f, -1.0f, 0.0f), KyVec3(0.0f, 0.0f, -1.0f)};

// A world-space chain deeper than this can only be a loop that slipped past the checks.
constexpr int kyNodeMaxDepth = 10000;
// The static model, as the bone's counters: each use a plain read.
[[gnu::tls_model("initial-exec")]] thread_local int kyNodeChainDepth = 0;
[[gnu::tls_model("initial-exec")]] thread_local bool kyNodeLoopWarned = false;

enum : unsigned short {
    kyNodeInheritScaleFlag = 0x1,
    kyNodeSelectedFlag = 0x2,
    kyNodeHiddenFlag = 0x4,
    kyNodeManipOverFlag = 0x8,
    // The world-space transform is kept; the local one apart, since a parent that moves leaves it.
    kyNodeCachedFlag = 0x10,
    kyNodeLocalCachedFlag = 0x20,
    kyNodeKindKnownFlag = 0x40,
    kyNodeBoneFlag = 0x80,
    // The kept local scale is the identity, as for most nodes: composing is then a copy.
    kyNodeLocalUnitScaleFlag = 0x100,
    kyNodeSkeletonFlag = 0x200,
    kyNodeOwnCachedFlag = 0x400,
    // The kept world-space scale is the identity: a child composing with it skips the scale.
    kyNodeUnitScaleFlag = 0x800,
};

enum : short {
    kyNodeParentSection = 0x20,
    kyNodeBetaPositionSection = 0x21,
    kyNodeBetaRotationSection = 0x22,
    kyNodeRotationOrderSection = 0x23,
    kyNodeObjectSection = 0x24,
    kyNodeTransformSection = 0x25,
    kyNodeVisibilitySection = 0x26,
    kyNodeInheritScaleSection = 0x27,
    kyNodeShadowSection = 0x28,
    kyNodeSelectabilitySection = 0x29,
    kyNodeBetaScaleSection = 0x2A,
    kyNodeEndPointSection = 0x2B,
    kyNodeOriginSection = 0x2C,
    kyNodeOrientationSection = 0x2D,
    kyNodePointAtSection = 0x2E,
    kyNodeHiddenSection = 0x2F,
};

// The pointer ids of the ten transform properties in their section.
constexpr short kyNodeFirstTransformId = 32;
// The ten transforms, Visible, Selectable, Cast Shadows and Point At.
constexpr int kyNodeSlotCount = 14;
// The element's own section of its property list.
constexpr short kyNodeElementPropertiesSection = 0x11;

// Files before these versions lack the point-at section, and list the object only in the node's
// own section.
constexpr unsigned int kyNodePointAtVersion = 0x01000F01;
constexpr unsigned int kyNodeObjectChildVersion = 0x01040705;
// Files before this version keep the old transform model.
constexpr unsigned int kyNodeNewTransformVersion = 0x00091703;

// Whether node lies at or below top.
bool kyNodeIsAtOrBelow(const KyNode* node, const KyNode* top)
{
    for (const KyNode* up = node; up; up = up->getNodeParent()) {
        if (up == top)
            return true;
    }
    return false;
}

bool kyNodeCanPush()
{
    return kyUndoStack && kyUndoStack->canPushItems();
}

// The property's raw value that makes it read wanted at t.
void kyNodeWrite(KyFloatProperty* prop, KyTime t, float wanted)
{
    prop->setValue(t, float(prop->adjustValue(t, wanted)));
}

} // namespace

struct KyNode::Private
{
    // What a refill of the kept transforms reads and writes comes first, together: a chain of
    // nodes is walked one node after another, each in an allocation of its own.
    mutable unsigned short flags = kyNodeInheritScaleFlag;
    KyNode* parent = nullptr;
    // The parent's record, so that a walk up the chain reads one record for each node.
    const Private* parentData = nullptr;
    KyVec3 origin;
    // The transforms at the scene time, while their cached flags are set.
    mutable KyVec3 wsPos;
    mutable KyQuat wsRot;
    mutable KyMatrix3 wsScale;
    mutable KyVec3 localPos;
    mutable KyQuat localRot;
    mutable KyMatrix3 localScale;
    // The own part, while its flag is set.
    mutable KyNode::OwnTransform own;
    // Whether the scale the last composition at the scene time gave is the identity, when the
    // composition knew it without looking (1 or 0); -1 when it did not.
    mutable signed char composedUnit = -1;

    // Not owned: the scene owns every node.
    QList<KyNode*> children;
    // Owned, also as element child and Qt child.
    KyObject* object = nullptr;
    // Shown in place of the node's colour while the flag is set.
    QColor manipOverColor;

    // X, Y, Z Translate, X, Y, Z Rotate, Scale, X, Y, Z Scale: the order of their file section.
    KyFloatProperty* transform[10] = {};
    // What the constructor made for the ten, Visible, Selectable, Cast Shadows and Point At, for a
    // damaged file that leaves the node without a property of its own.
    QPointer<KyProperty> made[kyNodeSlotCount];
    KyBoolProperty* visible = nullptr;
    KyBoolProperty* selectable = nullptr;
    KyBoolProperty* shadows = nullptr;
    KyNumericNodeProperty* pointAt = nullptr;
    // Owned; made when the point-at property first names a target.
    KyPointAtController* pointAtController = nullptr;

    KyVec3 endPoint = KyVec3(0.0f, 0.0f, 1.0f);
    KyQuat orientation;
    KyVec3 axes[3] = {kyNodeRestAxes[0], kyNodeRestAxes[1], kyNodeRestAxes[2]};
    KyRotationOrder rotationOrder;

    // Between beginEdit and finishEdit or cancelEdit; the rig values of before the gesture.
    bool notEditing = true;
    KyNodeEditUndoItem* editItem = nullptr;
    KyScene* listingScene = nullptr;
};

KyNode::KyNode() : d(kyPropertyNew<Private>())
{
    if (kyUndoStack)
        kyUndoStack->lock();
    for (int i = 0; i < kyNodeSlotCount; ++i) {
        KyProperty* prop = makeSlotProperty(i);
        bindSlot(i, prop);
        d->made[i] = prop;
    }
    if (kyUndoStack)
        kyUndoStack->unlock();
}

KyNode::~KyNode()
{
    // What goes with the node from here on is not replaced, and nothing the node works through
    // calls back into it: a point-at property that names this very node hears of its end and
    // changes while the node is no longer whole.
    for (int slot = 0; slot < kyNodeSlotCount; ++slot) {
        if (KyProperty* prop = slotProperty(slot))
            disconnect(prop, nullptr, this, nullptr);
    }
    delete d->editItem;
    d->editItem = nullptr;
    delete d->pointAtController;
    d->pointAtController = nullptr;
    // The object goes while the node is whole, so it never looks up at a node half torn down.
    delete d->object;
    d->object = nullptr;
    // Detached without undo items: a record would name a node that no longer exists.
    const QList<KyNode*> children = d->children;
    d->children.clear();
    for (KyNode* child : children)
        child->setNodeParent(nullptr);
    if (KyNode* parent = d->parent) {
        d->parent = nullptr;
        parent->d->children.removeOne(this);
        emit parent->childRemoved(this);
        emit parent->childListChanged();
    }
}

namespace {

// How the node makes its ten transform properties.
struct KyNodeSlotSpec
{
    const char* label;
    const char* path;
    float defaultValue;
    float sensitivity;
    int interest;
    bool percent;
};

const KyNodeSlotSpec kyNodeTransformSpecs[10] = {
    {QT_TRANSLATE_NOOP("KyNode", "X Translate"), "/General/Transforms/Translation", 0.0f, 1.0f,
     KyNumericProperty::X_INTEREST, false},
    {QT_TRANSLATE_NOOP("KyNode", "Y Translate"), "/General/Transforms/Translation", 0.0f, 1.0f,
     KyNumericProperty::Y_INTEREST, false},
    {QT_TRANSLATE_NOOP("KyNode", "Z Translate"), "/General/Transforms/Translation", 0.0f, 1.0f,
     KyNumericProperty::Z_INTEREST, false},
    {QT_TRANSLATE_NOOP("KyNode", "X Rotate"), "/General/Transforms/Rotation", 0.0f, 0.5f,
     KyNumericProperty::X_INTEREST, false},
    {QT_TRANSLATE_NOOP("KyNode", "Y Rotate"), "/General/Transforms/Rotation", 0.0f, 0.5f,
     KyNumericProperty::Y_INTEREST, false},
    {QT_TRANSLATE_NOOP("KyNode", "Z Rotate"), "/General/Transforms/Rotation", 0.0f, 0.5f,
     KyNumericProperty::Z_INTEREST, false},
    {QT_TRANSLATE_NOOP("KyNode", "Scale"), "/General/Transforms/Scale", 1.0f, 0.005f,
     KyNumericProperty::NO_INTEREST, true},
    {QT_TRANSLATE_NOOP("KyNode", "X Scale"), "/General/Transforms/Scale", 1.0f, 0.005f,
     KyNumericProperty::X_INTEREST, true},
    {QT_TRANSLATE_NOOP("KyNode", "Y Scale"), "/General/Transforms/Scale", 1.0f, 0.005f,
     KyNumericProperty::Y_INTEREST, true},
    {QT_TRANSLATE_NOOP("KyNode", "Z Scale"), "/General/Transforms/Scale", 1.0f, 0.005f,
     KyNumericProperty::Z_INTEREST, true},
};

// The properties every node works through, in the order of their slots: the ten transforms (the
// order of their file section), Visible, Selectable, Cast Shadows and Point At.
const char* const kyNodeSlotNames[kyNodeSlotCount] = {"XTranslate", "YTranslate", "ZTranslate", "XRotate", "YRotate",
                                         "ZRotate", "Scale", "XScale", "YScale", "ZScale", "Visible",
                                         "Selectable", "Cast Shadows", "Point At"};

const char* kyNodeSlotClass(int slot)
{
    return slot < 10 ? "KyFloatProperty" : slot < 13 ? "KyBoolProperty" : "KyNumericNodeProperty";
}

} // namespace

KyProperty* KyNode::makeSlotProperty(int slot)
{
    if (slot < 10) {
        const KyNodeSlotSpec& s = kyNodeTransformSpecs[slot];
        return makeTransformProperty(kyNodeSlotNames[slot], tr(s.label), QString::fromLatin1(s.path),
                                     s.defaultValue, s.sensitivity, s.interest, s.percent);
    }
    switch (slot) {
    case 10:
        return makeSwitchProperty(kyNodeSlotNames[slot], tr("Visible"), false);
    case 11:
        return makeSwitchProperty(kyNodeSlotNames[slot], tr("Selectable"), false);
    case 12:
        return makeSwitchProperty(kyNodeSlotNames[slot], tr("Cast Shadows"), true);
    default:
        break;
    }
    auto* pointAt =
        kyPropertyNew<KyNumericNodeProperty>(QString::fromLatin1(kyNodeSlotNames[slot]), false, false, 1.0f);
    pointAt->setLabel(tr("Point At"));
    pointAt->setMinMax(0.0f, 1.0f);
    pointAt->setIsClamped(true);
    pointAt->setMustHaveNode(true);
    addPropertyToList(pointAt);
    pointAt->setPath(QStringLiteral("/General/Misc"));
    return pointAt;
}

KyProperty* KyNode::slotProperty(int slot) const
{
    if (slot < 10)
        return d->transform[slot];
    switch (slot) {
    case 10:
        return d->visible;
    case 11:
        return d->selectable;
    case 12:
        return d->shadows;
    default:
        return d->pointAt;
    }
}

// The caller has checked the class the slot takes.
void KyNode::bindSlot(int slot, KyProperty* prop)
{
    KyProperty* old = slotProperty(slot);
    if (!prop || prop == old)
        return;
    if (old)
        disconnect(old, nullptr, this, nullptr);
    if (slot < 10) {
        d->transform[slot] = static_cast<KyFloatProperty*>(prop);
        connect(prop, &KyProperty::currentValueChanged, this, &KyNode::updateTransform);
    } else if (slot == 10) {
        d->visible = static_cast<KyBoolProperty*>(prop);
        connect(prop, &KyProperty::currentValueChanged, this, &KyNode::updateVis);
    } else if (slot == 11) {
        d->selectable = static_cast<KyBoolProperty*>(prop);
        connect(prop, &KyProperty::currentValueChanged, this, &KyNode::selectabilityChanged);
    } else if (slot == 12) {
        d->shadows = static_cast<KyBoolProperty*>(prop);
        connect(prop, &KyProperty::currentValueChanged, this, &KyNode::updateTransform);
    } else {
        d->pointAt = static_cast<KyNumericNodeProperty*>(prop);
        connect(d->pointAt, &KyProperty::currentValueChanged, this, &KyNode::updateTransform);
        connect(d->pointAt, &KyNumericNodeProperty::nodeChanged, this, &KyNode::updatePointAtTarget);
    }
    connect(prop, &QObject::destroyed, this, &KyNode::slotPropertyDestroyed);
}

// A property the node works through went (a script removed it, or a damaged file's read gave it
// up): the node takes its constructor's own again, or a new one, and never works through a
// property that is gone.
void KyNode::slotPropertyDestroyed(QObject* gone)
{
    for (int slot = 0; slot < kyNodeSlotCount; ++slot) {
        if (slotProperty(slot) != gone)
            continue;
        if (slot < 10)
            d->transform[slot] = nullptr;
        else if (slot == 10)
            d->visible = nullptr;
        else if (slot == 11)
            d->selectable = nullptr;
        else if (slot == 12)
            d->shadows = nullptr;
        else
            d->pointAt = nullptr;
        KyProperty* own = d->made[slot];
        if (own) {
            KyElementPropertyDeleter::instance()->takeProperty(own);
            if (own->parent() != this)
                addPropertyToList(own);
        } else {
            own = makeSlotProperty(slot);
            d->made[slot] = own;
        }
        bindSlot(slot, own);
        updateTransform();
    }
}

KyFloatProperty* KyNode::makeTransformProperty(const char* name, const QString& label, const QString& path,
                                               float defaultValue, float sensitivity, int interest, bool percent)
{
    auto* prop = kyPropertyNew<KyFloatProperty>(QString::fromLatin1(name), true, false, defaultValue);
    prop->setLabel(label);
    prop->setSensitivity(sensitivity);
    prop->setXYZInterest(KyNumericProperty::XYZInterest(interest));
    if (percent)
        prop->setDisplayAsPercent(true);
    addPropertyToList(prop);
    prop->setPath(path);
    return prop;
}

void KyNode::appendRestoredChild(KyNode* child)
{
    d->children.append(child);
    child->setNodeParent(this);
    emit childAdded(child);
    emit childListChanged();
}

KyBoolProperty* KyNode::makeSwitchProperty(const char* name, const QString& label, bool canAnimate)
{
    auto* prop = kyPropertyNew<KyBoolProperty>(QString::fromLatin1(name), canAnimate, false, true);
    prop->setLabel(label);
    addPropertyToList(prop);
    prop->setPath(QStringLiteral("/General/Misc"));
    return prop;
}

QList<KyFloatProperty*> KyNode::transformProperties() const
{
    return QList<KyFloatProperty*>(std::begin(d->transform), std::end(d->transform));
}

KyFloatProperty* KyNode::getXPosControl() const
{
    return d->transform[0];
}

KyFloatProperty* KyNode::getYPosControl() const
{
    return d->transform[1];
}

KyFloatProperty* KyNode::getZPosControl() const
{
    return d->transform[2];
}

KyFloatProperty* KyNode::getXRotControl() const
{
    return d->transform[3];
}

KyFloatProperty* KyNode::getYRotControl() const
{
    return d->transform[4];
}

KyFloatProperty* KyNode::getZRotControl() const
{
    return d->transform[5];
}

KyFloatProperty* KyNode::getScaleControl() const
{
    return d->transform[6];
}

KyFloatProperty* KyNode::getXScaleControl() const
{
    return d->transform[7];
}

KyFloatProperty* KyNode::getYScaleControl() const
{
    return d->transform[8];
}

KyFloatProperty* KyNode::getZScaleControl() const
{
    return d->transform[9];
}

KyBoolProperty* KyNode::getVisibilityControl() const
{
    return d->visible;
}

KyBoolProperty* KyNode::getSelectabilityControl() const
{
    return d->selectable;
}

KyBoolProperty* KyNode::getShadowControl() const
{
    return d->shadows;
}

KyNumericNodeProperty* KyNode::getPointAtControl() const
{
    return d->pointAt;
}

void KyNode::bcCastShadowsProperty(KyBoolProperty* prop)
{
    // Bound like a file's own shadow switch, so that one a file takes from elsewhere is let go
    // when it goes.
    bindSlot(12, prop);
}

// ---------------------------------------------------------------------------------------------
// Update and flags

void KyNode::update(bool isRender)
{
    if (d->object)
        d->object->update(*this, isRender);
}

void KyNode::finalize(bool isRender)
{
    if (d->object)
        d->object->finalize(*this, isRender);
}

void KyNode::setManipOverColor(const QColor& color)
{
    d->manipOverColor = color;
    d->flags |= kyNodeManipOverFlag;
}

void KyNode::clearManipOverColor()
{
    d->flags &= ~kyNodeManipOverFlag;
}

QColor KyNode::getManipOverColor() const
{
    return (d->flags & kyNodeManipOverFlag) ? d->manipOverColor : QColor();
}

void KyNode::select(bool onOff)
{
    if (onOff && kyScene)
        kyScene->setPrimarySelection(this);
    if (isSelected() == onOff)
        return;
    if (onOff)
        d->flags |= kyNodeSelectedFlag;
    else
        d->flags &= ~kyNodeSelectedFlag;
    if (d->listingScene)
        d->listingScene->updateSelection(this, onOff);
    emit selected(this, onOff);
    emit drawnDataChanged();
}

void KyNode::setListingScene(KyScene* scene)
{
    d->listingScene = scene;
}

bool KyNode::isSelected() const
{
    return d->flags & kyNodeSelectedFlag;
}

void KyNode::setSelectable(bool onOff)
{
    if (d->selectable->getBoolValue() != onOff)
        d->selectable->setBoolValue(onOff);
}

bool KyNode::isSelectable() const
{
    return d->selectable->getBoolValue();
}

void KyNode::setVisible(bool onOff)
{
    if (d->visible->getBoolValue() != onOff)
        d->visible->setBoolValue(onOff);
}

bool KyNode::isVisible() const
{
    return d->visible->getBoolValue();
}

bool KyNode::castsShadow() const
{
    return d->shadows && d->shadows->getBoolValue();
}

void KyNode::setHidden(bool onOff)
{
    if (isHidden() == onOff)
        return;
    if (onOff)
        d->flags |= kyNodeHiddenFlag;
    else
        d->flags &= ~kyNodeHiddenFlag;
    emit hiddenChanged(onOff);
}

bool KyNode::isHidden() const
{
    return d->flags & kyNodeHiddenFlag;
}

void KyNode::setInheritScale(bool onOff)
{
    if (inheritsScale() == onOff)
        return;
    if (onOff)
        d->flags |= kyNodeInheritScaleFlag;
    else
        d->flags &= ~kyNodeInheritScaleFlag;
    updateTransform();
}

bool KyNode::inheritsScale() const
{
    return d->flags & kyNodeInheritScaleFlag;
}

// ---------------------------------------------------------------------------------------------
// Hierarchy and object

KyObject* KyNode::getObject() const
{
    return d->object;
}

void KyNode::setObject(KyObject* object)
{
    if (object == d->object)
        return;
    KyObject* previous = d->object;
    setObjectInternal(object, true);
    if (kyNodeCanPush())
        kyUndoStack->push(kyPropertyNew<KyNodeObjectUndoItem>(this, previous));
    else
        delete previous;
}

void KyNode::setObjectInternal(KyObject* object, bool adopt)
{
    // An object belongs to one node: a damaged file that names it for a second one takes it from
    // the first, which would otherwise delete it under the second.
    if (auto* holder = object ? qobject_cast<KyNode*>(object->parent()) : nullptr;
        holder && holder != this && holder->d->object == object)
        holder->setObjectInternal(nullptr, false);
    KyObject* previous = d->object;
    if (previous) {
        disconnect(previous, &KyObject::drawnDataChanged, this, &KyNode::drawnDataChanged);
        disconnect(previous, &KyObject::modifierStackChanged, this, &KyElement::propertyListChanged);
        disconnect(previous, &KyObject::materialListChanged, this, &KyNode::materialListChanged);
        disconnect(previous, &KyObject::materialSelectionChanged, this, &KyNode::materialSelectionChanged);
        removeElementChild(previous);
        previous->setParent(nullptr);
    }
    d->object = object;
    if (object) {
        connect(object, &KyObject::drawnDataChanged, this, &KyNode::drawnDataChanged);
        connect(object, &KyObject::modifierStackChanged, this, &KyElement::propertyListChanged);
        connect(object, &KyObject::materialListChanged, this, &KyNode::materialListChanged);
        connect(object, &KyObject::materialSelectionChanged, this, &KyNode::materialSelectionChanged);
        if (adopt)
            addElementChild(object);
        object->setParent(this);
        KyScriptOwnership::take(object);
    }
    emit objectChanged(this, previous, object);
    emit drawnDataChanged();
}

void KyNode::setStorablePaths(const QString& path)
{
    if (d->object)
        d->object->setStorablePaths(path);
}

unsigned int KyNode::addNodeChild(KyNode* child, bool inPlace)
{
    if (!child) {
        qWarning("NULL child pointer passed to KyNode::addNodeChild()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (child->d->parent == this)
        return KY_NO_ERROR;
    // A node below itself would make every walk up the hierarchy endless.
    if (kyNodeIsAtOrBelow(this, child)) {
        qWarning("Attempted to make a node a child of itself or of a child in KyNode::addNodeChild()");
        return KY_ILLEGAL_HIERARCHY;
    }
    std::unique_ptr<KyWSCache> cache;
    if (inPlace)
        cache = std::make_unique<KyWSCache>(child);
    if (child->d->parent)
        child->d->parent->removeNodeChild(child, false);
    if (kyNodeCanPush())
        kyUndoStack->push(kyPropertyNew<KyNodeChildUndoItem>(this, child, true));
    d->children.append(child);
    child->setNodeParent(this);
    emit childAdded(child);
    emit childListChanged();
    if (cache)
        cache->applyTransforms();
    return KY_NO_ERROR;
}

unsigned int KyNode::removeNodeChild(KyNode* child, bool inPlace)
{
    if (!child) {
        qWarning("NULL child pointer passed to KyNode::removeNodeChild()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const qsizetype index = d->children.indexOf(child);
    if (index < 0)
        return KY_ITEM_DOES_NOT_EXIST;
    std::unique_ptr<KyWSCache> cache;
    if (inPlace)
        cache = std::make_unique<KyWSCache>(child);
    if (kyNodeCanPush())
        kyUndoStack->push(kyPropertyNew<KyNodeChildUndoItem>(this, child, false));
    d->children.removeAt(index);
    child->setNodeParent(nullptr);
    emit childRemoved(child);
    emit childListChanged();
    if (cache)
        cache->applyTransforms();
    return KY_NO_ERROR;
}

void KyNode::removeAllNodeChildren()
{
    if (d->children.isEmpty())
        return;
    if (kyNodeCanPush())
        kyUndoStack->push(kyPropertyNew<KyNodeChildListUndoItem>(this, d->children));
    const QList<KyNode*> children = d->children;
    for (KyNode* child : children) {
        child->setNodeParent(nullptr);
        emit childRemoved(child);
    }
    d->children.clear();
    emit childListChanged();
}

void KyNode::setNodeParent(KyNode* parent)
{
    if (parent == d->parent)
        return;
    if (parent == this) {
        qWarning("KyNode::setNodeParent() called with a pointer to itself!");
        return;
    }
    KyNode* old = d->parent;
    if (old)
        disconnect(old, &KyNode::transformChanged, this, &KyNode::updateParentTransform);
    d->parent = parent;
    d->parentData = parent ? parent->d.get() : nullptr;
    if (parent)
        connect(parent, &KyNode::transformChanged, this, &KyNode::updateParentTransform);
    emit parentChanged(this, old, parent);
    updateTransform();
}

KyNode* KyNode::getNodeParent() const
{
    return d->parent;
}

bool KyNode::isRootNode() const
{
    return !d->parent;
}

int KyNode::getNumNodeChildren() const
{
    return int(d->children.size());
}

KyNode* KyNode::getNodeChild(int i) const
{
    if (i < 0 || i >= d->children.size()) {
        qWarning("Index out of range in KyNode::getNodeChild()");
        return nullptr;
    }
    return d->children.at(i);
}

QListIterator<KyNode*> KyNode::nodeChildrenIterator() const
{
    return QListIterator<KyNode*>(d->children);
}

bool KyNode::isNodeChild(const KyNode* node) const
{
    return node && node->d->parent == this;
}

void KyNode::getNodeChildren(QList<KyNode*>& list, bool scanHierarchy) const
{
    for (KyNode* child : d->children) {
        list.append(child);
        if (scanHierarchy)
            child->getNodeChildren(list, true);
    }
}

QObjectList KyNode::getNodeChildren(bool scanHierarchy) const
{
    QList<KyNode*> nodes;
    getNodeChildren(nodes, scanHierarchy);
    QObjectList list;
    list.reserve(nodes.size());
    for (KyNode* node : nodes)
        list.append(node);
    return list;
}

KyNode* KyNode::findNodeChild(const QString& name, bool scanHierarchy) const
{
    for (KyNode* child : d->children) {
        if (child->objectName() == name)
            return child;
    }
    if (!scanHierarchy)
        return nullptr;
    for (KyNode* child : d->children) {
        if (KyNode* found = child->findNodeChild(name, true))
            return found;
    }
    return nullptr;
}

KySkeleton* KyNode::getSkeleton() const
{
    // Asked for every bone on every composition: the kept bone flag passes over the bones of the
    // chain without asking their class.
    for (const KyNode* up = this; up; up = up->d->parent) {
        if (up->isSkeleton())
            return static_cast<KySkeleton*>(const_cast<KyNode*>(up));
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Editing

void KyNode::beginEdit()
{
    for (KyFloatProperty* prop : d->transform)
        prop->beginEdit();
    if (!d->editItem) {
        d->editItem = kyPropertyNew<KyNodeEditUndoItem>(this);
        d->notEditing = false;
    }
}

void KyNode::finishEdit()
{
    for (KyFloatProperty* prop : d->transform)
        prop->finishEdit();
    d->notEditing = true;
    KyNodeEditUndoItem* item = d->editItem;
    d->editItem = nullptr;
    if (!item)
        return;
    if (kyNodeCanPush())
        kyUndoStack->push(item);
    else
        delete item;
}

void KyNode::cancelEdit()
{
    for (KyFloatProperty* prop : d->transform)
        prop->cancelEdit();
    d->notEditing = true;
    std::unique_ptr<KyNodeEditUndoItem> item(d->editItem);
    d->editItem = nullptr;
    if (item)
        item->undo();
}

// ---------------------------------------------------------------------------------------------
// Rig values

KyRotationOrder KyNode::getRotationOrder() const
{
    return d->rotationOrder;
}

void KyNode::setRotationOrder(KyRotationOrder order)
{
    if (order == d->rotationOrder)
        return;
    if (kyNodeCanPush())
        kyUndoStack->push(kyPropertyNew<KyNodeRotOrderUndoItem>(this, d->rotationOrder));
    d->rotationOrder = order;
    emit riggingChanged();
    emit rotationOrderChanged();
    updateTransform();
}

KyVec3 KyNode::getOrigin() const
{
    return d->origin;
}

void KyNode::setOrigin(const KyVec3& origin)
{
    if (origin == d->origin)
        return;
    if (d->notEditing && kyNodeCanPush())
        kyUndoStack->push(kyPropertyNew<KyNodeOriginUndoItem>(this, d->origin));
    d->origin = origin;
    emit riggingChanged();
    updateTransform();
}

KyVec3 KyNode::getEndPoint() const
{
    return d->endPoint;
}

void KyNode::setEndPoint(const KyVec3& endPoint)
{
    if (endPoint == d->endPoint)
        return;
    if (d->notEditing && kyNodeCanPush())
        kyUndoStack->push(kyPropertyNew<KyNodeEndPointUndoItem>(this, d->endPoint));
    d->endPoint = endPoint;
    emit riggingChanged();
    updateTransform();
}

KyQuat KyNode::getOrientation() const
{
    return d->orientation;
}

void KyNode::setOrientation(const KyQuat& orientation)
{
    if (orientation == d->orientation)
        return;
    if (d->notEditing && kyNodeCanPush())
        kyUndoStack->push(kyPropertyNew<KyNodeOrientationUndoItem>(this, d->orientation));
    d->orientation = orientation;
    for (int i = 0; i < 3; ++i)
        d->axes[i] = orientation.multVec(kyNodeRestAxes[i]);
    emit riggingChanged();
    updateTransform();
}

// ---------------------------------------------------------------------------------------------
// Transforms

KyTime KyNode::sceneTime()
{
    return kyScene ? kyScene->getTime() : 0;
}

bool KyNode::isCacheTime(KyTime t) const
{
    // Without a scene there is no time to keep a transform for.
    return kyScene && t == kyScene->getTime();
}

void KyNode::calcLocalTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    const float s = float(d->transform[6]->getValue(t));
    const KyVec3 axisScale(float(d->transform[7]->getValue(t)) * s, float(d->transform[8]->getValue(t)) * s,
                           float(d->transform[9]->getValue(t)) * s);
    scale.makeIdentity();
    if (axisScale.x != 1.0f || axisScale.y != 1.0f || axisScale.z != 1.0f) {
        const KyQuat& q = d->orientation;
        scale.rotate(KyQuat(-q.x, -q.y, -q.z, q.w));
        scale.scale(axisScale, false);
        scale.rotate(q);
    }
    pos.setValue(float(d->transform[0]->getValue(t)), float(d->transform[1]->getValue(t)),
                 float(d->transform[2]->getValue(t)));
    int axes[3];
    if (!d->rotationOrder.getAxisOrder(axes[0], axes[1], axes[2]))
        return;
    const double angles[3] = {d->transform[3]->getValue(t) * kyNodeDegreesToRadians,
                              d->transform[4]->getValue(t) * kyNodeDegreesToRadians,
                              d->transform[5]->getValue(t) * kyNodeDegreesToRadians};
    // A turn by no angle is the identity and leaves the product as it is: posed figures turn most
    // joints about one axis only, so most factors are skipped with their sine and cosine.
    rot.makeIdentity();
    bool first = true;
    for (int axis : axes) {
        const float angle = float(angles[axis]);
        if (angle == 0.0f)
            continue;
        if (first)
            rot.setValue(d->axes[axis], angle);
        else
            rot *= KyQuat(d->axes[axis], angle);
        first = false;
    }
}

void KyNode::calcWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    composeWSTransform(t, isCacheTime(t), pos, rot, scale);
}

// At the scene time the local part and the parent's transform come from what is kept, so a
// parent that moved costs each node below it one composition, not its properties again.
void KyNode::composeWSTransform(KyTime t, bool atCacheTime, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    if (atCacheTime) {
        if (!(d->flags & kyNodeLocalCachedFlag))
            cacheLocalTransform(t);
        pos = d->localPos;
        rot = d->localRot;
        scale = d->localScale;
    } else {
        calcLocalTransform(t, pos, rot, scale);
    }
    pos += d->origin;
    const KyNode* parent = d->parent;
    if (!parent) {
        if (atCacheTime)
            d->composedUnit = (d->flags & kyNodeLocalUnitScaleFlag) ? 1 : 0;
        return;
    }
    KyVec3 parentPos;
    KyQuat parentRot;
    KyMatrix3 parentScale;
    const KyVec3* pPos = &parentPos;
    const KyQuat* pRot = &parentRot;
    const KyMatrix3* pScale = &parentScale;
    if (!atCacheTime || !(parent->d->flags & kyNodeCachedFlag)) {
        if (kyNodeChainDepth >= kyNodeMaxDepth) {
            // The innermost call warns; the chain above it unwinds with what it has.
            if (!kyNodeLoopWarned)
                qWarning("Loop in the node hierarchy found in KyNode::calcWSTransform()");
            kyNodeLoopWarned = true;
            return;
        }
        ++kyNodeChainDepth;
        if (atCacheTime)
            parent->cacheTransform(t);
        else
            parent->calcWSTransform(t, parentPos, parentRot, parentScale);
        if (--kyNodeChainDepth == 0)
            kyNodeLoopWarned = false;
    }
    bool unitScale = false;
    if (atCacheTime) {
        pPos = &parent->d->wsPos;
        pRot = &parent->d->wsRot;
        pScale = &parent->d->wsScale;
        unitScale = parent->d->flags & kyNodeUnitScaleFlag;
    }
    if (isBone()) {
        if (const KyNode* skeleton = getSkeleton()) {
            // A bone takes its figure's scale, not its parent's.
            if (atCacheTime) {
                if (!(skeleton->d->flags & kyNodeCachedFlag))
                    skeleton->refillTransform(t);
                pScale = &skeleton->d->wsScale;
                unitScale = skeleton->d->flags & kyNodeUnitScaleFlag;
            } else {
                parentScale = skeleton->getWSScale(t);
                pScale = &parentScale;
                unitScale = false;
            }
        }
    }
    pos -= parent->d->origin;
    if (!unitScale)
        pos *= *pScale;
    pos = pRot->multVec(pos);
    pos += *pPos;
    rot *= *pRot;
    if (atCacheTime && (d->flags & kyNodeLocalUnitScaleFlag)) {
        scale = *pScale;
        d->composedUnit = unitScale ? 1 : 0;
    } else if (!unitScale) {
        scale = *pScale * scale;
    } else if (atCacheTime) {
        // The local scale alone, which is not the identity.
        d->composedUnit = 0;
    }
}

// The class is settled once the node is made; asked on every composition, it is kept.
void KyNode::learnKind() const
{
    d->flags |= kyNodeKindKnownFlag | (inherits("KyBone") ? kyNodeBoneFlag : 0)
                | (qobject_cast<const KySkeleton*>(this) ? kyNodeSkeletonFlag : 0);
}

bool KyNode::isBone() const
{
    if (!(d->flags & kyNodeKindKnownFlag)) [[unlikely]]
        learnKind();
    return d->flags & kyNodeBoneFlag;
}

bool KyNode::isSkeleton() const
{
    if (!(d->flags & kyNodeKindKnownFlag)) [[unlikely]]
        learnKind();
    return d->flags & kyNodeSkeletonFlag;
}

void KyNode::cacheLocalTransform(KyTime t) const
{
    calcLocalTransform(t, d->localPos, d->localRot, d->localScale);
    d->flags |= kyNodeLocalCachedFlag;
    if (d->localScale.isIdentity())
        d->flags |= kyNodeLocalUnitScaleFlag;
    else
        d->flags &= ~kyNodeLocalUnitScaleFlag;
}

KyNode::OwnTransform* KyNode::keptOwnTransform(KyTime t) const
{
    if (!isCacheTime(t))
        return nullptr;
    if (!(d->flags & kyNodeOwnCachedFlag)) {
        OwnTransform& own = d->own;
        KyNode::calcLocalTransform(t, own.pos, own.rot, own.scale);
        own.extraScaleKept = false;
        d->flags |= kyNodeOwnCachedFlag;
    }
    return &d->own;
}

void KyNode::cacheTransform(KyTime t) const
{
    d->composedUnit = -1;
    calcWSTransform(t, d->wsPos, d->wsRot, d->wsScale);
    d->flags |= kyNodeCachedFlag;
    const bool unit = d->composedUnit >= 0 ? d->composedUnit == 1 : d->wsScale.isIdentity();
    if (unit)
        d->flags |= kyNodeUnitScaleFlag;
    else
        d->flags &= ~kyNodeUnitScaleFlag;
}

// The ancestors that lost their kept transform are filled from the top down, each below one just
// filled: every node then composes once with its parent's fresh transform, instead of waiting on
// a recursion as deep as the chain, which takes every node's data out of the cache and back.
void KyNode::refillTransform(KyTime t) const
{
    struct Link
    {
        const KyNode* node;
        const Private* data;
    };
    constexpr int inPlace = 64;
    Link few[inPlace];
    std::vector<Link> many;
    int count = 0;
    const KyNode* node = this;
    for (const Private* data = d.get(); data && !(data->flags & kyNodeCachedFlag); data = data->parentData) {
        // A loop has no top: the recursion's guard finds it and warns.
        if (count >= kyNodeMaxDepth) {
            cacheTransform(t);
            return;
        }
        if (count < inPlace) {
            few[count] = {node, data};
        } else {
            if (many.empty())
                many.assign(few, few + inPlace);
            many.push_back({node, data});
        }
        ++count;
        node = data->parent;
    }
    const Link* chain = many.empty() ? few : many.data();
    for (int i = count - 1; i >= 0; --i) {
        // The next node's record is on its way while this one composes.
        if (i > 0) {
            const char* next = reinterpret_cast<const char*>(chain[i - 1].data);
            for (int line = 0; line < 4; ++line)
                __builtin_prefetch(next + 64 * line);
        }
        chain[i].node->cacheTransform(t);
    }
}

// A kept transform belongs to the scene time whenever it is there: whatever moves it, a time
// change included, drops it.
void KyNode::getWSTransform(KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    const Private& data = *d;
    // The kept answer is a copy and nothing else; the rest is out of its way.
    if (Q_UNLIKELY(!(data.flags & kyNodeCachedFlag)))
        return getWSTransformAtSceneTime(pos, rot, scale);
    pos = data.wsPos;
    rot = data.wsRot;
    scale = data.wsScale;
}

Q_NEVER_INLINE void KyNode::getWSTransformAtSceneTime(KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    if (!kyScene) {
        calcWSTransform(0, pos, rot, scale);
        return;
    }
    refillTransform(kyScene->getTime());
    pos = d->wsPos;
    rot = d->wsRot;
    scale = d->wsScale;
}

void KyNode::getWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    if (!isCacheTime(t)) {
        calcWSTransform(t, pos, rot, scale);
        return;
    }
    if (!(d->flags & kyNodeCachedFlag))
        refillTransform(t);
    pos = d->wsPos;
    rot = d->wsRot;
    scale = d->wsScale;
}

void KyNode::getLocalTransform(KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    const Private& data = *d;
    if (Q_UNLIKELY(!(data.flags & kyNodeLocalCachedFlag)))
        return getLocalTransformAtSceneTime(pos, rot, scale);
    pos = data.localPos;
    rot = data.localRot;
    scale = data.localScale;
}

Q_NEVER_INLINE void KyNode::getLocalTransformAtSceneTime(KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    getLocalTransform(sceneTime(), pos, rot, scale);
}

void KyNode::getLocalTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    if (!isCacheTime(t)) {
        calcLocalTransform(t, pos, rot, scale);
        return;
    }
    if (!(d->flags & kyNodeLocalCachedFlag))
        cacheLocalTransform(t);
    pos = d->localPos;
    rot = d->localRot;
    scale = d->localScale;
}

namespace {

struct KyNodeTriple
{
    KyVec3 pos;
    KyQuat rot;
    KyMatrix3 scale;

    // Scale, then rotation, then translation.
    KyMatrix3 matrix() const
    {
        KyMatrix3 m;
        m *= scale;
        m.rotate(rot);
        m.translate(pos);
        return m;
    }
};

KyNodeTriple kyNodeWorld(const KyNode* node, KyTime t)
{
    KyNodeTriple x;
    node->getWSTransform(t, x.pos, x.rot, x.scale);
    return x;
}

KyNodeTriple kyNodeLocal(const KyNode* node, KyTime t)
{
    KyNodeTriple x;
    node->getLocalTransform(t, x.pos, x.rot, x.scale);
    return x;
}

} // namespace

// clang-format off
KyVec3 KyNode::getWSPos() const { return kyNodeWorld(this, sceneTime()).pos; }
KyVec3 KyNode::getWSPos(KyTime t) const { return kyNodeWorld(this, t).pos; }
KyQuat KyNode::getWSRot() const { return kyNodeWorld(this, sceneTime()).rot; }
KyQuat KyNode::getWSRot(KyTime t) const { return kyNodeWorld(this, t).rot; }
KyMatrix3 KyNode::getWSScale() const { return kyNodeWorld(this, sceneTime()).scale; }
KyMatrix3 KyNode::getWSScale(KyTime t) const { return kyNodeWorld(this, t).scale; }
KyMatrix3 KyNode::getWSTransform() const { return kyNodeWorld(this, sceneTime()).matrix(); }
KyMatrix3 KyNode::getWSTransform(KyTime t) const { return kyNodeWorld(this, t).matrix(); }
KyVec3 KyNode::getLocalPos() const { return kyNodeLocal(this, sceneTime()).pos; }
KyVec3 KyNode::getLocalPos(KyTime t) const { return kyNodeLocal(this, t).pos; }
KyQuat KyNode::getLocalRot() const { return kyNodeLocal(this, sceneTime()).rot; }
KyQuat KyNode::getLocalRot(KyTime t) const { return kyNodeLocal(this, t).rot; }
KyMatrix3 KyNode::getLocalScale() const { return kyNodeLocal(this, sceneTime()).scale; }
KyMatrix3 KyNode::getLocalScale(KyTime t) const { return kyNodeLocal(this, t).scale; }
KyMatrix3 KyNode::getLocalTransform() const { return kyNodeLocal(this, sceneTime()).matrix(); }
KyMatrix3 KyNode::getLocalTransform(KyTime t) const { return kyNodeLocal(this, t).matrix(); }
// clang-format on

void KyNode::setLocalTransform(KyTime t, const KyVec3& pos, const KyQuat& rot, const KyMatrix3& scale,
                               float generalScale)
{
    kyNodeWrite(d->transform[0], t, pos.x);
    kyNodeWrite(d->transform[1], t, pos.y);
    kyNodeWrite(d->transform[2], t, pos.z);

    // The rotation's axis is taken into the frame of the node's orientation before it is split
    // into the node's angles.
    const KyQuat& q = d->orientation;
    const KyQuat conjugate(-q.x, -q.y, -q.z, q.w);
    KyVec3 axis;
    float angle = 0.0f;
    rot.getValue(axis, angle);
    KyQuat local;
    local.setValue(conjugate.multVec(axis), angle);
    KyVec3 angles;
    local.getValue(d->rotationOrder, angles);
    kyNodeWrite(d->transform[3], t, float(angles.x * kyNodeRadiansToDegrees));
    kyNodeWrite(d->transform[4], t, float(angles.y * kyNodeRadiansToDegrees));
    kyNodeWrite(d->transform[5], t, float(angles.z * kyNodeRadiansToDegrees));

    kyNodeWrite(d->transform[6], t, generalScale);
    KyVec3 axisScale = q.multVec(KyVec3(1.0f, 1.0f, 1.0f));
    axisScale *= scale;
    axisScale = conjugate.multVec(axisScale);
    kyNodeWrite(d->transform[7], t, axisScale.x);
    kyNodeWrite(d->transform[8], t, axisScale.y);
    kyNodeWrite(d->transform[9], t, axisScale.z);
}

// Each writes one part and keeps the others as they are at that time.
// clang-format off
void KyNode::setLocalTransform(const KyVec3& pos, const KyQuat& rot, const KyMatrix3& scale, float generalScale)
{
    setLocalTransform(sceneTime(), pos, rot, scale, generalScale);
}
void KyNode::setLocalPos(KyTime t, const KyVec3& pos) { const KyNodeTriple x = kyNodeLocal(this, t); setLocalTransform(t, pos, x.rot, x.scale, 1.0f); }
void KyNode::setLocalPos(const KyVec3& pos) { setLocalPos(sceneTime(), pos); }
void KyNode::setLocalRot(KyTime t, const KyQuat& rot) { const KyNodeTriple x = kyNodeLocal(this, t); setLocalTransform(t, x.pos, rot, x.scale, 1.0f); }
void KyNode::setLocalRot(const KyQuat& rot) { setLocalRot(sceneTime(), rot); }
void KyNode::setLocalScale(KyTime t, const KyMatrix3& scale, float generalScale) { const KyNodeTriple x = kyNodeLocal(this, t); setLocalTransform(t, x.pos, x.rot, scale, generalScale); }
void KyNode::setLocalScale(const KyMatrix3& scale, float generalScale) { setLocalScale(sceneTime(), scale, generalScale); }
// clang-format on

void KyNode::setWSTransform(KyTime t, const KyVec3& wsPos, const KyQuat& wsRot, const KyMatrix3& wsScale)
{
    KyVec3 pos = wsPos;
    KyQuat rot = wsRot;
    KyMatrix3 scale = wsScale;
    if (d->parent) {
        KyVec3 parentPos;
        KyQuat parentRot;
        KyMatrix3 parentScale;
        d->parent->getWSTransform(t, parentPos, parentRot, parentScale);
        const KyMatrix3 parentInverse = parentScale.inverse();
        parentRot.invert();
        rot *= parentRot;
        pos -= parentPos;
        pos = parentRot.multVec(pos);
        pos *= parentInverse;
        pos += d->parent->d->origin;
        if (inherits("KyBone")) {
            if (KySkeleton* skeleton = getSkeleton())
                scale *= skeleton->getWSScale(t).inverse();
        } else if (inheritsScale()) {
            scale *= parentInverse;
        }
    }
    pos -= d->origin;
    setLocalTransform(t, pos, rot, scale, 1.0f);
}

// clang-format off
void KyNode::setWSTransform(const KyVec3& pos, const KyQuat& rot, const KyMatrix3& scale) { setWSTransform(sceneTime(), pos, rot, scale); }
void KyNode::setWSPos(KyTime t, const KyVec3& pos) { const KyNodeTriple x = kyNodeWorld(this, t); setWSTransform(t, pos, x.rot, x.scale); }
void KyNode::setWSPos(const KyVec3& pos) { setWSPos(sceneTime(), pos); }
void KyNode::setWSRot(KyTime t, const KyQuat& rot) { const KyNodeTriple x = kyNodeWorld(this, t); setWSTransform(t, x.pos, rot, x.scale); }
void KyNode::setWSRot(const KyQuat& rot) { setWSRot(sceneTime(), rot); }
void KyNode::setWSScale(KyTime t, const KyMatrix3& scale) { const KyNodeTriple x = kyNodeWorld(this, t); setWSTransform(t, x.pos, x.rot, scale); }
void KyNode::setWSScale(const KyMatrix3& scale) { setWSScale(sceneTime(), scale); }
// clang-format on

void KyNode::clearTransformData(const KyTimeRange& range)
{
    for (KyFloatProperty* prop : d->transform)
        prop->deleteKeys(range);
}

void KyNode::clearAllTransformData()
{
    for (KyFloatProperty* prop : d->transform)
        prop->deleteAllKeys();
}

void KyNode::updateTransform()
{
    dropTransform(true);
}

void KyNode::updateFollowedTransform()
{
    dropTransform(false);
}

void KyNode::dropTransform(bool ownToo)
{
    if (ownToo)
        d->flags &= ~kyNodeOwnCachedFlag;
    // Whoever read either transform since the last change hears of this one.
    const bool kept = d->flags & (kyNodeCachedFlag | kyNodeLocalCachedFlag);
    d->flags &= ~(kyNodeCachedFlag | kyNodeLocalCachedFlag);
    if (!kept)
        return;
    if (d->object)
        d->object->invalidateCache();
    emit transformChanged();
    emit drawnDataChanged();
}

void KyNode::updateParentTransform()
{
    // An aim follows the node's place in the world, so it turns when the parent moves.
    if (d->pointAtController)
        d->flags &= ~(kyNodeLocalCachedFlag | kyNodeOwnCachedFlag);
    if (!(d->flags & kyNodeCachedFlag))
        return;
    if (d->object)
        d->object->invalidateCache();
    d->flags &= ~kyNodeCachedFlag;
    emit transformChanged();
    emit drawnDataChanged();
}

void KyNode::updateVis()
{
    emit visibilityChanged();
    updateTransform();
}

// ---------------------------------------------------------------------------------------------
// Point-at

void KyNode::setPointAtTarget(KyNode* target)
{
    d->pointAt->setNode(target);
}

void KyNode::setPointAtStrength(float strength)
{
    d->pointAt->setValue(strength);
}

void KyNode::updatePointAtTarget(KyNode* target)
{
    if (!d->pointAtController && !target)
        return;
    if (!d->pointAtController)
        d->pointAtController = kyPropertyNew<KyPointAtController>(this);
    if (target && kyNodeIsAtOrBelow(target, this)) {
        qWarning("Attempted to point a node at itself or a child!");
        d->pointAt->setNode(nullptr);
        return;
    }
    d->pointAtController->setTarget(target);
}

// ---------------------------------------------------------------------------------------------
// Copying

void KyNode::copyFrom(const KyElement* source)
{
    KyElement::copyFrom(source);
    const auto* node = qobject_cast<const KyNode*>(source);
    if (!node)
        return;
    if (d->object && node->d->object)
        d->object->copyFrom(node->d->object);
    setOrigin(node->d->origin);
    setEndPoint(node->d->endPoint);
    setOrientation(node->d->orientation);
}

KyElementClipboard* KyNode::copyToClipboard() const
{
    auto* clipboard = new (std::nothrow) KyNodeClipboard(this);
    if (!clipboard)
        throw QString(QStringLiteral("Out of Memory"));
    return clipboard;
}

// ---------------------------------------------------------------------------------------------
// File sections

void KyNode::setTransformProperty(int index, KyFloatProperty* prop)
{
    bindSlot(index, prop);
}

void KyNode::save(KyOutFile* file) const
{
    file->writePointerSection(kyNodeParentSection, d->parent, 0);
    file->writePointerSection(kyNodeObjectSection, d->object, 0);
    file->startSection(kyNodeTransformSection);
    for (int i = 0; i < 10; ++i)
        file->writePointer(d->transform[i], short(kyNodeFirstTransformId + i));
    file->endSection();
    file->writePointerSection(kyNodeVisibilitySection, d->visible, 0);
    file->writePointerSection(kyNodeSelectabilitySection, d->selectable, 0);
    file->writePointerSection(kyNodeShadowSection, d->shadows, 0);
    file->startSection(kyNodePointAtSection);
    file->writePointer(d->pointAt, 0);
    file->writePointer(d->pointAtController, 1);
    file->endSection();
    file->writeVecSection(kyNodeOriginSection, d->origin);
    file->writeVecSection(kyNodeEndPointSection, d->endPoint);
    file->writeRotSection(kyNodeOrientationSection, d->orientation);
    file->writeIntSection(kyNodeRotationOrderSection, d->rotationOrder.getValue());
    file->writeBoolSection(kyNodeInheritScaleSection, inheritsScale());
    file->writeBoolSection(kyNodeHiddenSection, isHidden());
    KyElement::save(file);
}

void KyNode::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyNodeParentSection:
    case kyNodeVisibilitySection:
    case kyNodeShadowSection:
    case kyNodeSelectabilitySection:
        file->readPointer();
        break;
    case kyNodeObjectSection:
    case kyNodeTransformSection:
        while (file->readPointer() == 0) {
        }
        break;
    case kyNodePointAtSection:
        // Older files held another form of the aim, which is not taken.
        if (file->getVersion() >= kyNodePointAtVersion) {
            while (file->readPointer() == 0) {
            }
        }
        break;
    // The base transform of the old transform model goes to the node's record; the reader's
    // end converts it.
    case kyNodeBetaPositionSection:
    case kyNodeBetaScaleSection: {
        KyVec3 value;
        if (file->readVec(value) != 0)
            break;
        if (KyBetaTransformData* record = kyGetBetaTransformData(this, file, true))
            (sectionId == kyNodeBetaPositionSection ? record->baseTranslation : record->baseScale) = value;
        break;
    }
    case kyNodeBetaRotationSection: {
        KyQuat value;
        if (file->readRot(value) != 0)
            break;
        if (KyBetaTransformData* record = kyGetBetaTransformData(this, file, true))
            record->baseOrientation = value;
        break;
    }
    case kyNodeOriginSection:
        file->readVec(d->origin);
        break;
    case kyNodeEndPointSection:
        file->readVec(d->endPoint);
        break;
    case kyNodeOrientationSection: {
        KyQuat orientation;
        if (file->readRot(orientation) == 0)
            setOrientation(orientation);
        break;
    }
    case kyNodeRotationOrderSection: {
        int order = 0;
        if (file->readInt(order) != 0)
            break;
        // Any other number would leave the local rotation undefined.
        if (order < 0 || order > 5) {
            qWarning("Invalid rotation order %d read in KyNode::loadSection()", order);
            order = 0;
        }
        d->rotationOrder = KyRotationOrder(order);
        break;
    }
    case kyNodeInheritScaleSection: {
        bool onOff = false;
        if (file->readBool(onOff) != 0)
            break;
        if (onOff)
            d->flags |= kyNodeInheritScaleFlag;
        else
            d->flags &= ~kyNodeInheritScaleFlag;
        break;
    }
    case kyNodeHiddenSection: {
        bool onOff = false;
        if (file->readBool(onOff) != 0)
            break;
        if (onOff)
            d->flags |= kyNodeHiddenFlag;
        else
            d->flags &= ~kyNodeHiddenFlag;
        break;
    }
    default:
        KyElement::loadSection(file, sectionId);
        break;
    }
}

void KyNode::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyNodeParentSection:
        // A parent that would put the node below itself is refused, and the node stays a root.
        if (auto* parent = kyPropertyCast<KyNode>(target, "KyNode"))
            parent->addNodeChild(this, false);
        break;
    case kyNodeObjectSection:
        setObjectInternal(kyPropertyCast<KyObject>(target, "KyObject"), file->getVersion() < kyNodeObjectChildVersion);
        break;
    case kyNodeTransformSection:
        if (pointerId >= kyNodeFirstTransformId && pointerId < kyNodeFirstTransformId + 10)
            setTransformProperty(pointerId - kyNodeFirstTransformId,
                                 kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty"));
        break;
    case kyNodeVisibilitySection:
        bindSlot(10, kyPropertyCast<KyBoolProperty>(target, "KyBoolProperty"));
        break;
    case kyNodeSelectabilitySection:
        bindSlot(11, kyPropertyCast<KyBoolProperty>(target, "KyBoolProperty"));
        break;
    case kyNodeShadowSection:
        bindSlot(12, kyPropertyCast<KyBoolProperty>(target, "KyBoolProperty"));
        break;
    case kyNodePointAtSection:
        if (pointerId == 0) {
            bindSlot(13, kyPropertyCast<KyNumericNodeProperty>(target, "KyNumericNodeProperty"));
        } else if (pointerId == 1) {
            auto* controller = kyPropertyCast<KyPointAtController>(target, "KyPointAtController");
            if (controller != d->pointAtController) {
                delete d->pointAtController;
                d->pointAtController = controller;
            }
        }
        break;
    default:
        KyElement::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

// The node works through properties it owns. A damaged file can bind it to a property of another
// element, or leave it with a constructor property that the list gave up (it goes once the file
// is read): then the listed property of the name is taken when the node owns it, else the
// constructor's own is listed again. So none is left dangling or without owner.
void KyNode::bindListedProperties(const KyInFile* file)
{
    KyElementPropertyDeleter* deleter = KyElementPropertyDeleter::instance();
    for (int slot = 0; slot < kyNodeSlotCount; ++slot) {
        KyProperty* prop = slotProperty(slot);
        // A file's property that only the node's own sections name takes its name's place in
        // the list, as one the list section names would.
        if (prop && !prop->parent() && !deleter->holds(prop))
            KyElement::setPointer(file, kyNodeElementPropertiesSection, 0, prop);
        if (prop && prop->parent() == this)
            continue;
        KyProperty* found = findProperty(QString::fromLatin1(kyNodeSlotNames[slot]));
        if (!found || !found->inherits(kyNodeSlotClass(slot)) || found->parent() != this) {
            found = d->made[slot];
            if (!found)
                continue;
            deleter->takeProperty(found);
            if (found->parent() != this)
                KyElement::setPointer(file, kyNodeElementPropertiesSection, 0, found);
            if (found->parent() != this)
                continue;
        }
        bindSlot(slot, found);
    }
}

void KyNode::postLoadFile(const KyInFile* file)
{
    bindListedProperties(file);
    KyElement::postLoadFile(file);
    if (file && file->getVersion() < kyNodeNewTransformVersion)
        kyBetaTransformPostLoad(this, file);
    updateTransform();
}
