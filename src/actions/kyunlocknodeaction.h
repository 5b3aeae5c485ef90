#pragma once

#include "actions/kylockaction.h"
#include "base/kycoreexport.h"

// Unlocks every property of the selected nodes and of their objects, shapes and modifiers.
class KYCORE_EXPORT KyUnlockNodeAction : public KyLockAction
{
    Q_OBJECT
public:
    KyUnlockNodeAction();
    ~KyUnlockNodeAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
