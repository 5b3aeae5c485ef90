#pragma once

#include "actions/kyspaction.h"
#include "base/kycoreexport.h"

// Closes every item of the surfaces list.
class KYCORE_EXPORT KySPCloseAllAction : public KySPAction
{
    Q_OBJECT
public:
    KySPCloseAllAction();
    ~KySPCloseAllAction() override;

protected slots:
    void executeAction() override;
};
