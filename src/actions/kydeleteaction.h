#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Removes the selected nodes; enabled while some are selected, from the first selection change on.
class KYCORE_EXPORT KyDeleteAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyDeleteAction();
    ~KyDeleteAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;

private slots:
    void updateSelection();
};
