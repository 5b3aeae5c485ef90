#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Selects the scene's cameras alone; lights are cameras too, but not these.
class KYCORE_EXPORT KyHPSelectCamerasAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyHPSelectCamerasAction();
    ~KyHPSelectCamerasAction() override;


protected slots:
    void executeAction() override;
};
