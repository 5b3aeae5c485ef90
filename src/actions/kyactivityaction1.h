#pragma once

#include "actions/kyactivityaction.h"
#include "base/kycoreexport.h"

// Switches to the activity bar's layout number 1.
class KYCORE_EXPORT KyActivityAction1 : public KyActivityAction
{
    Q_OBJECT
public:
    KyActivityAction1();
    ~KyActivityAction1() override;
};
