#pragma once

#include "actions/kyactivityaction.h"
#include "base/kycoreexport.h"

// Switches to the activity bar's layout number 4.
class KYCORE_EXPORT KyActivityAction4 : public KyActivityAction
{
    Q_OBJECT
public:
    KyActivityAction4();
    ~KyActivityAction4() override;
};
