#pragma once

#include "actions/kyviewcameraaction.h"
#include "base/kycoreexport.h"

// Puts the back view camera into the active viewport.
class KYCORE_EXPORT KyBackViewAction : public KyViewCameraAction
{
    Q_OBJECT
public:
    KyBackViewAction();
    ~KyBackViewAction() override;

    QKeySequence getDefaultAccel() const override;

protected:
    int getViewIndex() const override;
};
