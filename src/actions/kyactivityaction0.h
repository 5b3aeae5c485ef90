#pragma once

#include "actions/kyactivityaction.h"
#include "base/kycoreexport.h"

// Switches to the activity bar's layout number 0.
class KYCORE_EXPORT KyActivityAction0 : public KyActivityAction
{
    Q_OBJECT
public:
    KyActivityAction0();
    ~KyActivityAction0() override;
};
