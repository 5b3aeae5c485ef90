#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Closes every row of the hierarchy pane.
class KYCORE_EXPORT KyHPCloseAllAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPCloseAllAction();
    ~KyHPCloseAllAction() override;


protected slots:
    void executeAction() override;
};
