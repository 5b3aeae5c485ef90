#pragma once

#include "actions/kylockaction.h"
#include "base/kycoreexport.h"

// Unlocks the ten transform controls of the selected nodes.
class KYCORE_EXPORT KyUnlockTransformsAction : public KyLockAction
{
    Q_OBJECT
public:
    KyUnlockTransformsAction();
    ~KyUnlockTransformsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
