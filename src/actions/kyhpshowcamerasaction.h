#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Shows or hides the cameras in the hierarchy pane; its check mark is the pane's switch.
class KYCORE_EXPORT KyHPShowCamerasAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPShowCamerasAction();
    ~KyHPShowCamerasAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
