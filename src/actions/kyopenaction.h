#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens a native file in place of the scene.
class KYCORE_EXPORT KyOpenAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyOpenAction();
    ~KyOpenAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
