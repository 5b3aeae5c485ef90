#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// The command that opens the customize dialog for actions, menus, toolbars, keys and activities.
class KYCORE_EXPORT KyCustomizeAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyCustomizeAction();
    ~KyCustomizeAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
