#pragma once

#include "actions/kyaction.h"

// "Align Selected Nodes": applies the align pane's options.
class KyAlignAction : public KyAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyAlignAction();
    ~KyAlignAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
