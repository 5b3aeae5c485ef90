#include "elements/kynode.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostack.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kypointatcontroller.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QList>

namespace {

// Degrees to radians as the rotate properties have always been converted: pi/180 in single
// precision, used as a double.
constexpr double kyNodeDegreesToRadians = 0.01745329052209854;

// The rotation axes of a node with the rest orientation: a positive angle about the negated
// unit axis is a right-handed turn about the axis itself.
const KyVec3 kyNodeRotationAxes[3] = {KyVec3(-1.0f, 0.0f, 0.0f), KyVec3(0.0f, -1.0f, 0.0f),
                                      KyVec3(0.0f, 0.0f, -1.0f)};

// Whether node lies at or below top.
bool kyNodeIsAtOrBelow(const KyNode* node, const KyNode* top)
{
    for (const KyNode* up = node; up; up = up->getNodeParent()) {
        if (up == top)
            return true;
    }
    return false;
}

} // namespace

struct KyNode::Private
{
    KyNode* parent = nullptr;
    // Not owned: the scene owns every node.
    QList<KyNode*> children;
    // Owned, also as element child and Qt child.
    KyObject* object = nullptr;

    // Each one of the node's properties, deleted with it.
    KyFloatProperty* xTranslate = nullptr;
    KyFloatProperty* yTranslate = nullptr;
    KyFloatProperty* zTranslate = nullptr;
    KyFloatProperty* xRotate = nullptr;
    KyFloatProperty* yRotate = nullptr;
    KyFloatProperty* zRotate = nullptr;
    KyNumericNodeProperty* pointAt = nullptr;
    // Owned; made when the point-at property first names a target.
    KyPointAtController* pointAtController = nullptr;

    KyVec3 origin;
    KyVec3 endPoint = KyVec3(0.0f, 0.0f, 1.0f);
    KyRotationOrder rotationOrder;
    bool selected = false;

    // The world-space transform at the scene time, while cached is set.
    mutable bool cached = false;
    mutable KyVec3 wsPos;
    mutable KyQuat wsRot;
    mutable KyMatrix3 wsScale;
};

KyNode::KyNode() : d(kyPropertyNew<Private>())
{
    if (kyUndoStack)
        kyUndoStack->lock();
    const QString translation = QStringLiteral("/General/Transforms/Translation");
    const QString rotation = QStringLiteral("/General/Transforms/Rotation");
    d->xTranslate = makeTransformProperty("XTranslate", tr("X Translate"), translation, 1.0f,
                                          KyNumericProperty::X_INTEREST);
    d->yTranslate = makeTransformProperty("YTranslate", tr("Y Translate"), translation, 1.0f,
                                          KyNumericProperty::Y_INTEREST);
    d->zTranslate = makeTransformProperty("ZTranslate", tr("Z Translate"), translation, 1.0f,
                                          KyNumericProperty::Z_INTEREST);
    d->xRotate = makeTransformProperty("XRotate", tr("X Rotate"), rotation, 0.5f, KyNumericProperty::X_INTEREST);
    d->yRotate = makeTransformProperty("YRotate", tr("Y Rotate"), rotation, 0.5f, KyNumericProperty::Y_INTEREST);
    d->zRotate = makeTransformProperty("ZRotate", tr("Z Rotate"), rotation, 0.5f, KyNumericProperty::Z_INTEREST);

    d->pointAt = kyPropertyNew<KyNumericNodeProperty>(QStringLiteral("Point At"), false, false, 1.0f);
    d->pointAt->setLabel(tr("Point At"));
    d->pointAt->setMinMax(0.0f, 1.0f);
    d->pointAt->setIsClamped(true);
    d->pointAt->setMustHaveNode(true);
    addPropertyToList(d->pointAt);
    d->pointAt->setPath(QStringLiteral("/General/Misc"));
    connect(d->pointAt, &KyProperty::currentValueChanged, this, &KyNode::updateTransform);
    connect(d->pointAt, &KyNumericNodeProperty::nodeChanged, this, &KyNode::updatePointAtTarget);
    if (kyUndoStack)
        kyUndoStack->unlock();
}

KyNode::~KyNode()
{
    delete d->pointAtController;
    d->pointAtController = nullptr;
    // The object goes while the node is whole, so it never looks up at a node half torn down.
    delete d->object;
    d->object = nullptr;
    const QList<KyNode*> children = d->children;
    d->children.clear();
    for (KyNode* child : children)
        child->setNodeParent(nullptr);
    if (d->parent)
        d->parent->d->children.removeOne(this);
}

KyFloatProperty* KyNode::makeTransformProperty(const char* name, const QString& label, const QString& path,
                                               float sensitivity, int interest)
{
    auto* prop = kyPropertyNew<KyFloatProperty>(QString::fromLatin1(name), true, false, 0.0f);
    prop->setLabel(label);
    prop->setSensitivity(sensitivity);
    prop->setXYZInterest(KyNumericProperty::XYZInterest(interest));
    addPropertyToList(prop);
    prop->setPath(path);
    connect(prop, &KyProperty::currentValueChanged, this, &KyNode::updateTransform);
    return prop;
}

KyFloatProperty* KyNode::getXPosControl() const
{
    return d->xTranslate;
}

KyFloatProperty* KyNode::getYPosControl() const
{
    return d->yTranslate;
}

KyFloatProperty* KyNode::getZPosControl() const
{
    return d->zTranslate;
}

KyFloatProperty* KyNode::getXRotControl() const
{
    return d->xRotate;
}

KyFloatProperty* KyNode::getYRotControl() const
{
    return d->yRotate;
}

KyFloatProperty* KyNode::getZRotControl() const
{
    return d->zRotate;
}

KyNumericNodeProperty* KyNode::getPointAtControl() const
{
    return d->pointAt;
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
    if (previous) {
        removeElementChild(previous);
        previous->setParent(nullptr);
    }
    d->object = object;
    if (object) {
        addElementChild(object);
        object->setParent(this);
    }
    delete previous;
}

unsigned int KyNode::addNodeChild(KyNode* child)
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
    if (child->d->parent)
        child->d->parent->removeNodeChild(child);
    d->children.append(child);
    child->setNodeParent(this);
    return KY_NO_ERROR;
}

unsigned int KyNode::removeNodeChild(KyNode* child)
{
    if (!child) {
        qWarning("NULL child pointer passed to KyNode::removeNodeChild()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (!d->children.removeOne(child))
        return KY_ITEM_DOES_NOT_EXIST;
    child->setNodeParent(nullptr);
    return KY_NO_ERROR;
}

void KyNode::setNodeParent(KyNode* parent)
{
    if (parent == d->parent)
        return;
    if (parent == this) {
        qWarning("KyNode::setNodeParent() called with a pointer to itself!");
        return;
    }
    if (d->parent)
        disconnect(d->parent, &KyNode::transformChanged, this, &KyNode::updateTransform);
    d->parent = parent;
    if (parent)
        connect(parent, &KyNode::transformChanged, this, &KyNode::updateTransform);
    updateTransform();
}

KyNode* KyNode::getNodeParent() const
{
    return d->parent;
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

KySkeleton* KyNode::getSkeleton() const
{
    for (const KyNode* up = this; up; up = up->d->parent) {
        if (up->inherits("KySkeleton"))
            return static_cast<KySkeleton*>(const_cast<KyNode*>(up));
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Update and selection

void KyNode::update(bool)
{
}

void KyNode::update()
{
    update(false);
}

void KyNode::select(bool onOff)
{
    if (onOff && kyScene)
        kyScene->setPrimarySelection(this);
    if (onOff == d->selected)
        return;
    d->selected = onOff;
    emit selected(this, onOff);
    emit drawnDataChanged();
}

void KyNode::select()
{
    select(true);
}

bool KyNode::isSelected() const
{
    return d->selected;
}

// ---------------------------------------------------------------------------------------------
// Transforms

KyRotationOrder KyNode::getRotationOrder() const
{
    return d->rotationOrder;
}

void KyNode::setRotationOrder(KyRotationOrder order)
{
    if (order == d->rotationOrder)
        return;
    d->rotationOrder = order;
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
    d->origin = origin;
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
    d->endPoint = endPoint;
    updateTransform();
}

void KyNode::calcLocalTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    scale.makeIdentity();
    pos.setValue(float(d->xTranslate->getValue(t)), float(d->yTranslate->getValue(t)),
                 float(d->zTranslate->getValue(t)));
    int axes[3];
    if (!d->rotationOrder.getAxisOrder(axes[0], axes[1], axes[2]))
        return;
    const double angles[3] = {d->xRotate->getValue(t) * kyNodeDegreesToRadians,
                              d->yRotate->getValue(t) * kyNodeDegreesToRadians,
                              d->zRotate->getValue(t) * kyNodeDegreesToRadians};
    rot.setValue(kyNodeRotationAxes[axes[0]], float(angles[axes[0]]));
    rot *= KyQuat(kyNodeRotationAxes[axes[1]], float(angles[axes[1]]));
    rot *= KyQuat(kyNodeRotationAxes[axes[2]], float(angles[axes[2]]));
}

void KyNode::calcWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    calcLocalTransform(t, pos, rot, scale);
    pos += d->origin;
    if (!d->parent)
        return;
    KyVec3 parentPos;
    KyQuat parentRot;
    KyMatrix3 parentScale;
    d->parent->getWSTransform(t, parentPos, parentRot, parentScale);
    pos -= d->parent->d->origin;
    pos *= parentScale;
    pos = parentRot.multVec(pos);
    pos += parentPos;
    rot *= parentRot;
    scale = parentScale * scale;
}

void KyNode::getWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const
{
    if (!kyScene || t != kyScene->getTime()) {
        calcWSTransform(t, pos, rot, scale);
        return;
    }
    if (!d->cached) {
        calcWSTransform(t, d->wsPos, d->wsRot, d->wsScale);
        d->cached = true;
    }
    pos = d->wsPos;
    rot = d->wsRot;
    scale = d->wsScale;
}

KyMatrix3 KyNode::getWSTransform(KyTime t) const
{
    KyVec3 pos;
    KyQuat rot;
    KyMatrix3 scale;
    getWSTransform(t, pos, rot, scale);
    KyMatrix3 matrix;
    matrix *= scale;
    matrix.rotate(rot);
    matrix.translate(pos);
    return matrix;
}

KyVec3 KyNode::getWSPos(KyTime t) const
{
    KyVec3 pos;
    KyQuat rot;
    KyMatrix3 scale;
    getWSTransform(t, pos, rot, scale);
    return pos;
}

void KyNode::updateTransform()
{
    if (!d->cached)
        return;
    d->cached = false;
    emit transformChanged();
}

// ---------------------------------------------------------------------------------------------
// Point-at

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
