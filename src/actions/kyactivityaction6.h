#pragma once

#include "actions/kyactivityaction.h"
#include "base/kycoreexport.h"

// Switches to the activity bar's layout number 6.
class KYCORE_EXPORT KyActivityAction6 : public KyActivityAction
{
    Q_OBJECT
public:
    KyActivityAction6();
    ~KyActivityAction6() override;
};
