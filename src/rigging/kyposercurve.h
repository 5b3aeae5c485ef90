#pragma once

#include "base/kycoreexport.h"
#include "rigging/kyposerjointparam.h"

// Bends a body part's segment along a curve instead of turning it: used with a pair of axes, the
// joint's rotator applies it. It has no weights of its own.
class KYCORE_EXPORT KyPoserCurve : public KyPoserJointParam
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPoserCurve();
    KyPoserCurve(KyBone* driver, ParamAxis axis);
    ~KyPoserCurve() override;

    ParamType type() const override { return Rotation; }

protected:
    void updateWeights(KyWeightMap& map, const KyNode& node, const KyGeometry& geometry) override;
};
