#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Moves the time to the latest key of the selected nodes before it, or to the play range start.
class KYCORE_EXPORT KySkipToPrevKeyAction : public KyInternalAction
{
    Q_OBJECT
public:
    KySkipToPrevKeyAction();
    ~KySkipToPrevKeyAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
