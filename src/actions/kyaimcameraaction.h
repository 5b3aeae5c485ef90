#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Aims the active viewport's camera at the selection.
class KYCORE_EXPORT KyAimCameraAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyAimCameraAction();
    ~KyAimCameraAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
