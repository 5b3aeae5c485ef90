#pragma once

#include "actions/kylockaction.h"
#include "base/kycoreexport.h"

// Locks the ten transform controls of the selected nodes.
class KYCORE_EXPORT KyLockTransformsAction : public KyLockAction
{
    Q_OBJECT
public:
    KyLockTransformsAction();
    ~KyLockTransformsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
