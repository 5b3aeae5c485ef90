#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Shows or hides the warp fields in the hierarchy pane; its check mark is the pane's switch.
class KYCORE_EXPORT KyHPShowWarpFieldsAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPShowWarpFieldsAction();
    ~KyHPShowWarpFieldsAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
