#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Frames the active viewport's camera on the selection.
class KYCORE_EXPORT KyFrameCameraAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyFrameCameraAction();
    ~KyFrameCameraAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
