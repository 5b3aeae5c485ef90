/*
 * Builds a joint parameter from a driver bone and an axis; its weight update leaves the map
 * untouched.
 */
#include "rigging/kyposercurve.h"

KyPoserCurve::KyPoserCurve() = default;

KyPoserCurve::KyPoserCurve(KyBone* driver, ParamAxis axis)
    : KyPoserJointParam(driver, axis)
{
}

KyPoserCurve::~KyPoserCurve() = default;

void KyPoserCurve::updateWeights(KyWeightMap&, const KyNode&, const KyGeometry&) {}
