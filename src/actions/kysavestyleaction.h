#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Saves the interface style and its colours as a preset that a menu entry restores.
class KYCORE_EXPORT KySaveStyleAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySaveStyleAction();
    ~KySaveStyleAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
