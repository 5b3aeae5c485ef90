#pragma once

#include "actions/kylockaction.h"
#include "base/kycoreexport.h"

// Locks every property of the selected nodes and of their objects, shapes and modifiers.
class KYCORE_EXPORT KyLockNodeAction : public KyLockAction
{
    Q_OBJECT
public:
    KyLockNodeAction();
    ~KyLockNodeAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
