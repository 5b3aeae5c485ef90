#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Keys every number of the selected nodes at the current time, as one undo step.
class KYCORE_EXPORT KyAddKeysAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyAddKeysAction();
    ~KyAddKeysAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
