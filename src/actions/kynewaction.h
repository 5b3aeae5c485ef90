#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Clears the scene, asking first to save unsaved changes.
class KYCORE_EXPORT KyNewAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyNewAction();
    ~KyNewAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
