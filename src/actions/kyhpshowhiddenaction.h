#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Shows or hides the hidden nodes in the hierarchy pane; its check mark is the pane's switch.
class KYCORE_EXPORT KyHPShowHiddenAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPShowHiddenAction();
    ~KyHPShowHiddenAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
