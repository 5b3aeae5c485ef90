#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Moves the time to the earliest key of the selected nodes after it, or to the play range end.
class KYCORE_EXPORT KySkipToNextKeyAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySkipToNextKeyAction();
    ~KySkipToNextKeyAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
