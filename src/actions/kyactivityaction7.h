#pragma once

#include "actions/kyactivityaction.h"
#include "base/kycoreexport.h"

// Switches to the activity bar's layout number 7.
class KYCORE_EXPORT KyActivityAction7 : public KyActivityAction
{
    Q_OBJECT
public:
    KyActivityAction7();
    ~KyActivityAction7() override;
};
