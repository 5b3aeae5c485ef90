#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Moves the time to the start of the play range, as one undo step.
class KYCORE_EXPORT KySkipToPlayrangeStartAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySkipToPlayrangeStartAction();
    ~KySkipToPlayrangeStartAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
