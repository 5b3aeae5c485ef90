#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Deletes the keys of the selected nodes at the current time, as one undo step.
class KYCORE_EXPORT KyDeleteKeysAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyDeleteKeysAction();
    ~KyDeleteKeysAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
