#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Selects exactly the scene's nodes that were not selected.
class KYCORE_EXPORT KyHPInvertSelectionAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyHPInvertSelectionAction();
    ~KyHPInvertSelectionAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
