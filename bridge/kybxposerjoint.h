#pragma once

#include "kybxadapter.h"

class KyPoserJoint;
class KyPoserJointParam;

// A bone's joint and its parameters.
class KyBxPoserJoint : public KyBxAdapter<IKyBxPoserJoint>
{
public:
    explicit KyBxPoserJoint(KyPoserJoint* joint);
    // The adapter of the parameter's class (bend, curve, twist, smooth scale); null for another.
    static IKyBxPoserJointParam* makeParam(KyPoserJointParam* param);

    bool isBendingOn() override;
    int getNumParams() override;
    IKyBxPoserJointParam* getParam(int index) override;

private:
    KyPoserJoint* m_joint;
};
