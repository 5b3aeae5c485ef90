#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"

// Shows or hides the figures in the hierarchy pane; its check mark is the pane's switch.
class KYCORE_EXPORT KyHPShowFiguresAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPShowFiguresAction();
    ~KyHPShowFiguresAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
