/*
 * Passes a smooth-scale parameter's four zone values and its low and high validity answers from
 * the core to the host.
 */
#include "kybxposersmoothscaleparam.h"

#include "rigging/kyposersmoothscale.h"

KyBxPoserSmoothScaleParam::KyBxPoserSmoothScaleParam(KyPoserSmoothScale* param)
    : KyBxPoserJointParam(param, KyBxSmoothScaleParam), m_scale(param)
{
}

void KyBxPoserSmoothScaleParam::getSmoothZones(float* a, float* b, float* c, float* d)
{
    kyBxGuardVoid([&]() {
        // The locals take the core's values first; kyBxPutFour then fills just the pointers the
        // host supplied.
        float v[4] = {0, 0, 0, 0};
        m_scale->getSmoothZones(v[0], v[1], v[2], v[3]);
        kyBxPutFour(v, a, b, c, d);
    });
}

bool KyBxPoserSmoothScaleParam::isLowValid()
{
    return kyBxGuard(false, [this]() { return m_scale->loValid(); });
}

bool KyBxPoserSmoothScaleParam::isHighValid()
{
    return kyBxGuard(false, [this]() { return m_scale->hiValid(); });
}
