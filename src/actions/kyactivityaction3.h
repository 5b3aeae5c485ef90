#pragma once

#include "actions/kyactivityaction.h"
#include "base/kycoreexport.h"

// Switches to the activity bar's layout number 3.
class KYCORE_EXPORT KyActivityAction3 : public KyActivityAction
{
    Q_OBJECT
public:
    KyActivityAction3();
    ~KyActivityAction3() override;
};
