#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"

// A node of a figure below its skeleton.
class KYCORE_EXPORT KyBone : public KyNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KyBone();
    ~KyBone() override;
};
