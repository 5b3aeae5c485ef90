#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows two viewports on top, one below.
class KYCORE_EXPORT Ky2Top1BottomAction : public KyViewPortAction
{
    Q_OBJECT
public:
    Ky2Top1BottomAction();
    ~Ky2Top1BottomAction() override;
};
