#pragma once

#include "actions/kyviewcameraaction.h"
#include "base/kycoreexport.h"

// Puts the top view camera into the active viewport.
class KYCORE_EXPORT KyTopViewAction : public KyViewCameraAction
{
    Q_OBJECT
public:
    KyTopViewAction();
    ~KyTopViewAction() override;

    QKeySequence getDefaultAccel() const override;

protected:
    int getViewIndex() const override;
};
