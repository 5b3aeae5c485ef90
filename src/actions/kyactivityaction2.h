#pragma once

#include "actions/kyactivityaction.h"
#include "base/kycoreexport.h"

// Switches to the activity bar's layout number 2.
class KYCORE_EXPORT KyActivityAction2 : public KyActivityAction
{
    Q_OBJECT
public:
    KyActivityAction2();
    ~KyActivityAction2() override;
};
