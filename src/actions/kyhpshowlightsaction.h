#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Shows or hides the lights in the hierarchy pane; its check mark is the pane's switch.
class KYCORE_EXPORT KyHPShowLightsAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPShowLightsAction();
    ~KyHPShowLightsAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
