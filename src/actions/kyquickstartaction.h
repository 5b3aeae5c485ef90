#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens the local quick start guide, or the online documentation when it is not installed.
class KYCORE_EXPORT KyQuickStartAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyQuickStartAction();
    ~KyQuickStartAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
