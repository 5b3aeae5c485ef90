#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows two viewports on the left, one on the right.
class KYCORE_EXPORT Ky2Left1RightAction : public KyViewPortAction
{
    Q_OBJECT
public:
    Ky2Left1RightAction();
    ~Ky2Left1RightAction() override;
};
