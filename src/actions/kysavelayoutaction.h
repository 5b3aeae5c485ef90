#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Saves the interface layout as a preset that a menu entry restores.
class KYCORE_EXPORT KySaveLayoutAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySaveLayoutAction();
    ~KySaveLayoutAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
