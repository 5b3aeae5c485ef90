#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Saves the scene to its file, asking for one when it has none.
class KYCORE_EXPORT KySaveAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySaveAction();
    ~KySaveAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
