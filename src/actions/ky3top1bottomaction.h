#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows three viewports on top, one below.
class KYCORE_EXPORT Ky3Top1BottomAction : public KyViewPortAction
{
    Q_OBJECT
public:
    Ky3Top1BottomAction();
    ~Ky3Top1BottomAction() override;
};
