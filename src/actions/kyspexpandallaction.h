#pragma once

#include "actions/kyspaction.h"
#include "base/kycoreexport.h"

// Opens every item of the surfaces list.
class KYCORE_EXPORT KySPExpandAllAction : public KySPAction
{
    Q_OBJECT
public:
    KySPExpandAllAction();
    ~KySPExpandAllAction() override;

protected slots:
    void executeAction() override;
};
