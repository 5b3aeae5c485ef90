#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Selects every node of the scene.
class KYCORE_EXPORT KyHPSelectAllAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyHPSelectAllAction();
    ~KyHPSelectAllAction() override;


protected slots:
    void executeAction() override;
};
