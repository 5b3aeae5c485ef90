#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Activates the view tool before the active one, the last before the first.
class KYCORE_EXPORT KyPreviousToolAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyPreviousToolAction();
    ~KyPreviousToolAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
