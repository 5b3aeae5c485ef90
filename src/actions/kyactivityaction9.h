#pragma once

#include "actions/kyactivityaction.h"
#include "base/kycoreexport.h"

// Switches to the activity bar's layout number 9.
class KYCORE_EXPORT KyActivityAction9 : public KyActivityAction
{
    Q_OBJECT
public:
    KyActivityAction9();
    ~KyActivityAction9() override;
};
