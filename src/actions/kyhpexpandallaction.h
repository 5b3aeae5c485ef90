#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Opens every row of the hierarchy pane.
class KYCORE_EXPORT KyHPExpandAllAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPExpandAllAction();
    ~KyHPExpandAllAction() override;


protected slots:
    void executeAction() override;
};
