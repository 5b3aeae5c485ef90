#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows one viewport on the left, two on the right.
class KYCORE_EXPORT Ky2Right1LeftAction : public KyViewPortAction
{
    Q_OBJECT
public:
    Ky2Right1LeftAction();
    ~Ky2Right1LeftAction() override;
};
