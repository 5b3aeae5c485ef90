#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens the local documentation's index page, or the online documentation when it is not installed.
class KYCORE_EXPORT KyKavStudioHelpAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyKavStudioHelpAction();
    ~KyKavStudioHelpAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
