/*
 * Adds a blend answer and a blend zone to the shared joint-parameter adapter.
 */
#pragma once

#include "kybxposerjointparam.h"

class KyPoserTwistParam;

class KyBxPoserTwistParam : public KyBxPoserJointParam<IKyBxPoserTwistParam>
{
public:
    explicit KyBxPoserTwistParam(KyPoserTwistParam* param);

    bool applyBlend() override;
    void getBlendZone(float* start, float* end) override;

private:
    /* The base's m_param under its own class. */
    KyPoserTwistParam* m_twist;
};
