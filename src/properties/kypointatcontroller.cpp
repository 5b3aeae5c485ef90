/*
 * Computes the angles that point a node's axis at a target, and gives them out one component at a
 * time. A request for a component runs the whole aim in calcRot, which fills a shared array of
 * three results, and then returns one entry of it. Setting a target places component controllers
 * in the node's rotation chains and listens to the target's transform; clearing it undoes both. A
 * change of the target or of the strength property is passed on as this controller's own change
 * signal. On loading, the same references arrive singly through setPointer, which stores them
 * without touching the chains.
 */
#include "properties/kypointatcontroller.h"

#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"
#include "elements/kynode.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QPointer>

namespace {

// These ids are written by save and matched again by loadSection and setPointer, so the three must
// stay in step, and existing files depend on the numbers.
enum : short {
    kyPointAtNodeSection = 16,
    kyPointAtTargetSection = 17,
    kyPointAtComponentsSection = 18,
    kyPointAtStrengthSection = 19,
};

// The conversions of the aim, in single precision as the angles were always computed.
constexpr float kyPointAtDegreesToRadians = 0.01745329f;
constexpr float kyPointAtRadiansToDegrees = 57.29578f;

} // namespace

struct KyPointAtController::Private
{
    // Weak: a node or target the scene deletes leaves the controller inert rather than dangling.
    QPointer<KyNode> node;
    QPointer<KyNode> target;
    // Owned by the rotation properties whose chains hold them.
    QPointer<KyComponentController> components[3];
    // Degrees about X, Y and Z from the last calcRot. A nested request made during a calculation
    // reads the previous values, or the zeros if there has been none.
    float result[3] = {0.0f, 0.0f, 0.0f};
    bool busy = false;
    // May be null; calcRot then applies the aim in full.
    QPointer<KyFloatProperty> strength;
};

KyPointAtController::KyPointAtController() : d(kyPropertyNew<Private>()) {}

// Delegates first so that the private data exists before the node is stored. With a null node no
// strength property is set.
KyPointAtController::KyPointAtController(KyNode* node) : KyPointAtController()
{
    d->node = node;
    if (node)
        setStrengthProperty(node->getPointAtControl());
}

KyPointAtController::~KyPointAtController() = default;

KyNode* KyPointAtController::getNode() const
{
    return d->node.data();
}

KyNode* KyPointAtController::getTarget() const
{
    return d->target.data();
}

// The old connection goes before the new one is made, so a replaced property no longer triggers
// updates and setting the same property twice does not make the signal fire twice.
void KyPointAtController::setStrengthProperty(KyFloatProperty* strength)
{
    if (d->strength)
        disconnect(d->strength.data(), &KyProperty::currentValueChanged, this,
                   &KyMultiController::currentValueChanged);
    d->strength = strength;
    if (strength)
        connect(strength, &KyProperty::currentValueChanged, this, &KyMultiController::currentValueChanged);
}

// Swaps the tracked target and its connection but leaves the rotation chains alone. Loading relies
// on that: setTarget would make component controllers of its own beside those the file refers to.
void KyPointAtController::followTarget(KyNode* target)
{
    if (d->target)
        disconnect(d->target.data(), &KyNode::transformChanged, this, &KyMultiController::currentValueChanged);
    d->target = target;
    if (target)
        connect(target, &KyNode::transformChanged, this, &KyMultiController::currentValueChanged);
}

// Anything other than 0 or 1 yields the Z rotation, so callers must keep to 0 to 2 themselves.
KyFloatProperty* KyPointAtController::getRotationProperty(int component) const
{
    if (!d->node)
        return nullptr;
    switch (component) {
    case 0:
        return d->node->getXRotControl();
    case 1:
        return d->node->getYRotControl();
    default:
        return d->node->getZRotControl();
    }
}

void KyPointAtController::setTarget(KyNode* target)
{
    if (!d->node) {
        qWarning("NULL m_node pointer in KyPointAtController::setTarget()");
        return;
    }
    // A target the scene deleted reads as none while its component controllers are still in
    // place; taking them out is then still to be done.
    const bool placed = d->components[0] || d->components[1] || d->components[2];
    if (target == d->target && (target || !placed))
        return;
    // Both branches below alter the chains with no target set, so a value asked for in the
    // meantime is the keyed rotation and not a half-installed aim.
    followTarget(nullptr);
    if (target) {
        for (int i = 0; i < 3; ++i) {
            // A component left from an earlier target is reused, so going from one target to
            // another does not add a second controller to the chain.
            if (d->components[i])
                continue;
            auto* component = kyPropertyNew<KyComponentController>(this, i);
            component->setObjectName(QStringLiteral("Point At Control"));
            d->components[i] = component;
            getRotationProperty(i)->insertController(component, -1);
        }
        followTarget(target);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // The chain may have deleted its controller on its own, in which case the weak pointer is
        // null and there is nothing to take out.
        if (KyComponentController* component = d->components[i].data())
            getRotationProperty(i)->removeController(component);
        d->components[i] = nullptr;
    }
}

// Results are not cached by time: asking for X, Y and Z at the same tm runs the aim three times.
double KyPointAtController::getValue(int component, KyTime tm)
{
    if (component < 0 || component > 2)
        return 0.0;
    calcRot(tm);
    return d->result[component];
}

QString KyPointAtController::description() const
{
    return tr("Point-At control");
}

// Works in the space of the node's parent, since the node's position and rotation values are
// relative to it. The outcome is a complete rotation for the node, not an increment on its keyed
// one.
void KyPointAtController::calcRot(KyTime tm)
{
    // The transforms read here may ask this controller again; that asking gets the last result.
    if (d->busy || !d->node)
        return;
    KyNode* node = d->node.data();
    KyNode* parent = node->getNodeParent();
    const KyRotationOrder order = node->getRotationOrder();
    d->busy = true;

    // The component controllers sit in the chains of these same properties, so the blend starts
    // from the raw values and not from getValue, whose result would include the aim.
    const KyVec3 current(float(node->getXRotControl()->getRawValue(tm)) * kyPointAtDegreesToRadians,
                         float(node->getYRotControl()->getRawValue(tm)) * kyPointAtDegreesToRadians,
                         float(node->getZRotControl()->getRawValue(tm)) * kyPointAtDegreesToRadians);
    KyQuat aim(order, current);
    if (d->target) {
        KyVec3 target = d->target->getWSPos(tm);
        KyVec3 pos(float(node->getXPosControl()->getValue(tm)), float(node->getYPosControl()->getValue(tm)),
                   float(node->getZPosControl()->getValue(tm)));
        pos += node->getOrigin();
        if (parent) {
            // The pivot becomes relative to the parent's origin. With no translation, a node
            // origin at height 10 and a parent origin at height 4 give a pivot at height 6.
            pos -= parent->getOrigin();
            target = parent->getWSTransform(tm).inverse() * target;
        }
        const KyVec3 direction = target - pos;
        const KyVec3 axis = node->getEndPoint() - node->getOrigin();
        // The rotation that turns the node's axis onto the direction of the target.
        aim = axis.getRotationTo(direction);
        if (d->strength) {
            // At weight 0.25, a keyed angle of 0 and an aim of 80 degrees about the same axis give
            // 20 degrees.
            const float weight = float(d->strength->getValue(tm));
            aim = KyQuat::slerp(KyQuat(order, current), aim, weight);
        }
    }
    KyVec3 angles = current;
    aim.getValue(order, angles);
    d->result[0] = angles.x * kyPointAtRadiansToDegrees;
    d->result[1] = angles.y * kyPointAtRadiansToDegrees;
    d->result[2] = angles.z * kyPointAtRadiansToDegrees;
    d->busy = false;
}

// ---------------------------------------------------------------------------------------------
// File sections

void KyPointAtController::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyPointAtNodeSection:
    case kyPointAtTargetSection:
    case kyPointAtStrengthSection:
        file->readPointer();
        break;
    case kyPointAtComponentsSection:
        // Reads on until readPointer reports something other than 0; the objects themselves are
        // delivered through setPointer.
        while (file->readPointer() == 0) {
        }
        break;
    default:
        KyMultiController::loadSection(file, sectionId);
        break;
    }
}

void KyPointAtController::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyPointAtNodeSection:
        d->node = kyPropertyCast<KyNode>(target, "KyNode");
        break;
    case kyPointAtStrengthSection:
        setStrengthProperty(kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty"));
        break;
    case kyPointAtTargetSection:
        followTarget(kyPropertyCast<KyNode>(target, "KyNode"));
        break;
    case kyPointAtComponentsSection:
        // The pointer id is the slot that save wrote beside the pointer, so component 2 returns to
        // components[2]. An id outside 0 to 2 is ignored.
        if (pointerId >= 0 && pointerId <= 2)
            d->components[pointerId] = kyPropertyCast<KyComponentController>(target, "KyComponentController");
        break;
    default:
        KyMultiController::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

void KyPointAtController::save(KyOutFile* file) const
{
    KyMultiController::save(file);
    file->writePointerSection(kyPointAtNodeSection, d->node.data(), 0);
    file->writePointerSection(kyPointAtStrengthSection, d->strength.data(), 0);
    file->writePointerSection(kyPointAtTargetSection, d->target.data(), 0);
    file->startSection(kyPointAtComponentsSection);
    for (int i = 0; i < 3; ++i)
        file->writePointer(d->components[i].data(), short(i));
    file->endSection();
}
