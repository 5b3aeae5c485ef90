#pragma once

#include "actions/kyinternalviewtoolaction.h"
#include "base/kycoreexport.h"

// The toggle of the scale tool.
class KYCORE_EXPORT KyScaleToolAction : public KyInternalViewToolAction
{
    Q_OBJECT
public:
    KyScaleToolAction();
    ~KyScaleToolAction() override;

    QKeySequence getDefaultAccel() const override;
};
