#pragma once

#include "actions/kyinternalviewtoolaction.h"
#include "base/kycoreexport.h"

// The toggle of the material pick tool.
class KYCORE_EXPORT KyMaterialPickToolAction : public KyInternalViewToolAction
{
    Q_OBJECT
public:
    KyMaterialPickToolAction();
    ~KyMaterialPickToolAction() override;

    QKeySequence getDefaultAccel() const override;
};
