#pragma once

#include "actions/kyactivityaction.h"
#include "base/kycoreexport.h"

// Switches to the activity bar's layout number 8.
class KYCORE_EXPORT KyActivityAction8 : public KyActivityAction
{
    Q_OBJECT
public:
    KyActivityAction8();
    ~KyActivityAction8() override;
};
