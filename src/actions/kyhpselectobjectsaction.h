#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Selects the scene's plain nodes alone (props and nulls), none of a kind of its own.
class KYCORE_EXPORT KyHPSelectObjectsAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyHPSelectObjectsAction();
    ~KyHPSelectObjectsAction() override;


protected slots:
    void executeAction() override;
};
