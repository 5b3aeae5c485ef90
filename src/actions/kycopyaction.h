#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Copies the settings of the primary selection into the application's settings clipboard.
class KYCORE_EXPORT KyCopyAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyCopyAction();
    ~KyCopyAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
