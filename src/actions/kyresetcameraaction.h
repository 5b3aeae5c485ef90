/*
 * Declares a command that stores no viewport, so its slot has to find the active one on each run.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Resets the active viewport's camera.
class KYCORE_EXPORT KyResetCameraAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyResetCameraAction();
    ~KyResetCameraAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
