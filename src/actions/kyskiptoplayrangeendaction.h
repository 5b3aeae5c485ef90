#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Moves the time to the end of the play range.
class KYCORE_EXPORT KySkipToPlayrangeEndAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySkipToPlayrangeEndAction();
    ~KySkipToPlayrangeEndAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
