#pragma once

#include "actions/kyinternalviewtoolaction.h"
#include "base/kycoreexport.h"

// The toggle of the pick tool.
class KYCORE_EXPORT KyPickToolAction : public KyInternalViewToolAction
{
    Q_OBJECT
public:
    KyPickToolAction();
    ~KyPickToolAction() override;

    QKeySequence getDefaultAccel() const override;
};
