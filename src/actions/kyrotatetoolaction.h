#pragma once

#include "actions/kyinternalviewtoolaction.h"
#include "base/kycoreexport.h"

// The toggle of the rotate tool.
class KYCORE_EXPORT KyRotateToolAction : public KyInternalViewToolAction
{
    Q_OBJECT
public:
    KyRotateToolAction();
    ~KyRotateToolAction() override;

    QKeySequence getDefaultAccel() const override;
};
