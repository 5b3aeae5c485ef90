#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Activates the view tool after the active one, the first after the last.
class KYCORE_EXPORT KyNextToolAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyNextToolAction();
    ~KyNextToolAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
