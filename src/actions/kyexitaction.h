#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Closes the main window; in a core that another program drives it returns there.
class KYCORE_EXPORT KyExitAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyExitAction();
    ~KyExitAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
