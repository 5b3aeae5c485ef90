/*
 * Declares a command that only chooses the node set, the scope and the caption; the restoring is
 * inherited from KyRestoreAction.
 */
#pragma once

#include "actions/kyrestoreaction.h"
#include "base/kycoreexport.h"

// Restore the Selected Item(s), as one undo step.
class KYCORE_EXPORT KyRestoreSelectedItemsAction : public KyRestoreAction
{
    Q_OBJECT
public:
    KyRestoreSelectedItemsAction();
    ~KyRestoreSelectedItemsAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
