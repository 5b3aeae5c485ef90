#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Selects the scene's warp fields, their bases and their zones alone.
class KYCORE_EXPORT KyHPSelectWarpFieldsAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyHPSelectWarpFieldsAction();
    ~KyHPSelectWarpFieldsAction() override;


protected slots:
    void executeAction() override;
};
