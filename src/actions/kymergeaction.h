#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens a native file into the current scene.
class KYCORE_EXPORT KyMergeAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyMergeAction();
    ~KyMergeAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
