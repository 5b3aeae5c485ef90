/*
 * Passes a twist parameter's blend answer and blend zone on to the host.
 */
#include "kybxposertwistparam.h"

#include "rigging/kyposertwistparam.h"

KyBxPoserTwistParam::KyBxPoserTwistParam(KyPoserTwistParam* param)
    : KyBxPoserJointParam(param, KyBxTwistParam), m_twist(param)
{
}

bool KyBxPoserTwistParam::applyBlend()
{
    return kyBxGuard(false, [this]() { return m_twist->applyBlend(); });
}

void KyBxPoserTwistParam::getBlendZone(float* start, float* end)
{
    kyBxGuardVoid([&]() {
        // Locals receive both ends, so a host may ask for one and pass null for the other.
        float s = 0.0f;
        float e = 0.0f;
        m_twist->getBlendZone(s, e);
        if (start)
            *start = s;
        if (end)
            *end = e;
    });
}
