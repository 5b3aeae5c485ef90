/*
 * Declares a command without fields of its own; the executeAction override decides which nodes are
 * selected.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Selects the scene's lights alone.
class KYCORE_EXPORT KyHPSelectLightsAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyHPSelectLightsAction();
    ~KyHPSelectLightsAction() override;


protected slots:
    void executeAction() override;
};
