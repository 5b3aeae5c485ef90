#pragma once

#include "kybxadapter.h"

#include "base/kymatrix4.h"
#include "rigging/kyposerjointparam.h"

// What the four joint-parameter adapters share: the parameter's type, axis, flags and matrices.
template <class Interface>
class KyBxPoserJointParam : public KyBxAdapter<Interface>
{
public:
    KyBxPoserJointParam(KyPoserJointParam* param, int type) : m_param(param), m_type(type) {}

    KyPoserJointParam* getWrapped() const { return m_param; }

    int getParamType() override { return m_type; }
    bool isFlipped() override
    {
        return kyBxGuard(false, [this]() { return m_param->isFlipped(); });
    }
    int getAxis() override
    {
        return kyBxGuard(0, [this]() { return int(m_param->getAxis()); });
    }
    bool applyMatrices() override
    {
        return kyBxGuard(false, [this]() { return m_param->applyMatrices(); });
    }
    void getStaticMatrix(float m[16]) override
    {
        kyBxGuardVoid([&]() {
            if (m)
                m_param->getStaticMatrix().value(m);
        });
    }
    void getDynamicMatrix(float m[16]) override
    {
        kyBxGuardVoid([&]() {
            if (m)
                m_param->getDynamicMatrix().value(m);
        });
    }

protected:
    KyPoserJointParam* m_param;
    int m_type;
};

// Four values of a core call handed to the host's pointers; a null pointer receives nothing.
inline void kyBxPutFour(const float (&v)[4], float* a, float* b, float* c, float* d)
{
    float* out[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        if (out[i])
            *out[i] = v[i];
    }
}

// The wrapped parameter of any of the four adapters, null for another object.
KyPoserJointParam* kyBxWrappedParam(IKyBxPoserJointParam* param);
