#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows one viewport on the left, three on the right.
class KYCORE_EXPORT Ky3Right1LeftAction : public KyViewPortAction
{
    Q_OBJECT
public:
    Ky3Right1LeftAction();
    ~Ky3Right1LeftAction() override;
};
