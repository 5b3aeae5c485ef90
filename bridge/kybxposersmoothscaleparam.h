/*
 * Adds four zone values and two validity answers to the shared joint-parameter adapter.
 */
#pragma once

#include "kybxposerjointparam.h"

class KyPoserSmoothScale;

class KyBxPoserSmoothScaleParam : public KyBxPoserJointParam<IKyBxPoserSmoothScaleParam>
{
public:
    explicit KyBxPoserSmoothScaleParam(KyPoserSmoothScale* param);

    void getSmoothZones(float* a, float* b, float* c, float* d) override;
    bool isLowValid() override;
    bool isHighValid() override;

private:
    /* Points to the same object as the base's m_param. */
    KyPoserSmoothScale* m_scale;
};
