/*
 * Adds bend angles and bulges to the shared joint-parameter adapter.
 */
#pragma once

#include "kybxposerjointparam.h"

class KyPoserBendParam;

class KyBxPoserBendParam : public KyBxPoserJointParam<IKyBxPoserBendParam>
{
public:
    explicit KyBxPoserBendParam(KyPoserBendParam* param);

    bool applyAngles() override;
    void getAngles(float* a, float* b, float* c, float* d) override;
    bool applyBulges() override;
    void getBulges(float* a, float* b, float* c, float* d) override;

private:
    /* The same object as the base's m_param, typed for the bend calls. */
    KyPoserBendParam* m_bend;
};
