#pragma once

#include "actions/kyaction.h"

// "Reset Options": puts the align pane's options back to "No Change".
class KyAPResetAction : public KyAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyAPResetAction();
    ~KyAPResetAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
