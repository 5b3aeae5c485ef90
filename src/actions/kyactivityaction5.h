#pragma once

#include "actions/kyactivityaction.h"
#include "base/kycoreexport.h"

// Switches to the activity bar's layout number 5.
class KYCORE_EXPORT KyActivityAction5 : public KyActivityAction
{
    Q_OBJECT
public:
    KyActivityAction5();
    ~KyActivityAction5() override;
};
