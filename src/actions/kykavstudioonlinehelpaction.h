/*
 * Declares a Help command that, besides its group and action, overrides getDefaultAccel to bring a
 * default key of its own.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens the online documentation, whatever is installed locally.
class KYCORE_EXPORT KyKavStudioOnlineHelpAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyKavStudioOnlineHelpAction();
    ~KyKavStudioOnlineHelpAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
