#pragma once

#include "actions/kyrestoreaction.h"
#include "base/kycoreexport.h"

// Restore the Selected Figure, as one undo step.
class KYCORE_EXPORT KyRestoreFigureAction : public KyRestoreAction
{
    Q_OBJECT
public:
    KyRestoreFigureAction();
    ~KyRestoreFigureAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
