#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows three viewports on the left, one on the right.
class KYCORE_EXPORT Ky3Left1RightAction : public KyViewPortAction
{
    Q_OBJECT
public:
    Ky3Left1RightAction();
    ~Ky3Left1RightAction() override;
};
