#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Switches whether re-parenting in the hierarchy pane keeps each node's place in the world; its check mark is the pane's switch.
class KYCORE_EXPORT KyHPTogglePIPAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPTogglePIPAction();
    ~KyHPTogglePIPAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
