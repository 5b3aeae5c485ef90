#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens the web site's page where users report problems.
class KYCORE_EXPORT KyReportABugAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyReportABugAction();
    ~KyReportABugAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
