/*
 * Passes a bend parameter's angles and bulges on to the host, four floats at a time, each set with
 * its own yes-or-no answer from the core.
 */
#include "kybxposerbendparam.h"

#include "rigging/kyposerbendparam.h"

KyBxPoserBendParam::KyBxPoserBendParam(KyPoserBendParam* param)
    : KyBxPoserJointParam(param, KyBxBendParam), m_bend(param)
{
}

bool KyBxPoserBendParam::applyAngles()
{
    return kyBxGuard(false, [this]() { return m_bend->applyAngles(); });
}

void KyBxPoserBendParam::getAngles(float* a, float* b, float* c, float* d)
{
    kyBxGuardVoid([&]() {
        // The core fills these locals first, so the host may pass null for values it does not
        // want.
        float v[4] = {0, 0, 0, 0};
        m_bend->getAngles(v[0], v[1], v[2], v[3]);
        kyBxPutFour(v, a, b, c, d);
    });
}

bool KyBxPoserBendParam::applyBulges()
{
    return kyBxGuard(false, [this]() { return m_bend->applyBulges(); });
}

void KyBxPoserBendParam::getBulges(float* a, float* b, float* c, float* d)
{
    kyBxGuardVoid([&]() {
        float v[4] = {0, 0, 0, 0};
        m_bend->getBulges(v[0], v[1], v[2], v[3]);
        kyBxPutFour(v, a, b, c, d);
    });
}
