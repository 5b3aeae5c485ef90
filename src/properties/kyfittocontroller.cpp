/*
 * Holds a bone and the target it is attached to, and owns the component group that answers for the
 * attachment. Setting a target drops the old group, chooses a new one by the kind of the bone's
 * parent and passes the target's transform changes on as value changes of this controller. Values
 * are then read through the group, so they depend on setTarget() having built one.
 */
#include "properties/kyfittocontroller.h"

#include "elements/kybone.h"
#include "elements/kyskeleton.h"
#include "properties/kycontrollergroup.h"
#include "properties/kyrootcontrollergroup.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QPointer>

struct KyFitToController::Private
{
    // Weak: a bone the scene deletes leaves the controller inert.
    QPointer<KyBone> bone;
    QPointer<KyBone> target;
    std::unique_ptr<KyControllerGroup> group;
};

KyFitToController::KyFitToController(KyBone* bone) : d(kyPropertyNew<Private>())
{
    d->bone = bone;
}

KyFitToController::~KyFitToController()
{
    // The group was given this controller, so it goes while the private record can still be
    // reached.
    d->group.reset();
}

KyBone* KyFitToController::getBone() const
{
    return d->bone.data();
}

KyBone* KyFitToController::getTarget() const
{
    return d->target.data();
}

void KyFitToController::setTarget(KyBone* target)
{
    if (!d->bone) {
        qWarning("NULL m_bone pointer in KyFitToController::setTarget()");
        return;
    }
    if (target == d->target)
        return;
    if (d->target)
        disconnect(d->target.data(), &KyNode::transformChanged, this, &KyMultiController::currentValueChanged);
    // Stored before the checks below: with no valid parent getTarget() still reports the target,
    // while no group exists and getValue() gives 0.
    d->target = target;
    d->group.reset();
    KyNode* parent = d->bone->getNodeParent();
    if (!target || !parent)
        return;
    if (qobject_cast<KySkeleton*>(parent)) {
        d->group.reset(kyPropertyNew<KyRootControllerGroup>(this));
    } else if (qobject_cast<KyBone*>(parent)) {
        d->group.reset(kyPropertyNew<KyControllerGroup>(this));
    } else {
        qWarning("Invalid hierarchy found in KyFitToController::setTarget()");
        return;
    }
    connect(target, &KyNode::transformChanged, this, &KyMultiController::currentValueChanged);
}

double KyFitToController::getValue(int component, KyTime tm)
{
    return d->group ? d->group->getValue(component, tm) : 0.0;
}

QString KyFitToController::description() const
{
    return tr("Fit To Control");
}
