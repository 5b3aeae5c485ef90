/*
 * Turns a joint's parameters into host adapters and back again. makeParam picks the adapter by the
 * parameter's Qt class, and that adapter's constructor fixes its type number; kyBxWrappedParam
 * later reads the number to know which class to cast to. The two must agree, so a further kind
 * needs a branch in makeParam, a number of its own and a case in the switch.
 */
#include "kybxposerjoint.h"

#include "kybxposerbendparam.h"
#include "kybxposercurveparam.h"
#include "kybxposersmoothscaleparam.h"
#include "kybxposertwistparam.h"

#include "rigging/kyposerbendparam.h"
#include "rigging/kyposercurve.h"
#include "rigging/kyposerjoint.h"
#include "rigging/kyposersmoothscale.h"
#include "rigging/kyposertwistparam.h"

KyBxPoserJoint::KyBxPoserJoint(KyPoserJoint* joint) : m_joint(joint) {}

IKyBxPoserJointParam* KyBxPoserJoint::makeParam(KyPoserJointParam* param)
{
    if (auto* bend = qobject_cast<KyPoserBendParam*>(param))
        return kyBxMake<KyBxPoserBendParam>(bend);
    if (auto* curve = qobject_cast<KyPoserCurve*>(param))
        return kyBxMake<KyBxPoserCurveParam>(curve);
    if (auto* twist = qobject_cast<KyPoserTwistParam*>(param))
        return kyBxMake<KyBxPoserTwistParam>(twist);
    if (auto* scale = qobject_cast<KyPoserSmoothScale*>(param))
        return kyBxMake<KyBxPoserSmoothScaleParam>(scale);
    // Reached for a null parameter too, since qobject_cast of null is null.
    return nullptr;
}

KyPoserJointParam* kyBxWrappedParam(IKyBxPoserJointParam* param)
{
    if (!param)
        return nullptr;
    // The static casts hold because each adapter class passes its own constant to the base: type
    // 2, for example, comes from KyBxPoserTwistParam alone.
    switch (param->getParamType()) {
    case KyBxBendParam:
        return static_cast<KyBxPoserBendParam*>(param)->getWrapped();
    case KyBxCurveParam:
        return static_cast<KyBxPoserCurveParam*>(param)->getWrapped();
    case KyBxTwistParam:
        return static_cast<KyBxPoserTwistParam*>(param)->getWrapped();
    case KyBxSmoothScaleParam:
        return static_cast<KyBxPoserSmoothScaleParam*>(param)->getWrapped();
    default:
        return nullptr;
    }
}

bool KyBxPoserJoint::isBendingOn()
{
    return kyBxGuard(false, [this]() { return m_joint->bendingOn(); });
}

int KyBxPoserJoint::getNumParams()
{
    return kyBxGuard(0, [this]() { return m_joint->getNumParams(); });
}

IKyBxPoserJointParam* KyBxPoserJoint::getParam(int index)
{
    return kyBxGuard<IKyBxPoserJointParam*>(nullptr, [&]() -> IKyBxPoserJointParam* {
        // An index in range can still answer null, when makeParam has no adapter for the
        // parameter's class.
        if (index < 0 || index >= m_joint->getNumParams())
            return nullptr;
        return makeParam(m_joint->getParam(index));
    });
}
