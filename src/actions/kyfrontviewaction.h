#pragma once

#include "actions/kyviewcameraaction.h"
#include "base/kycoreexport.h"

// Puts the front view camera into the active viewport.
class KYCORE_EXPORT KyFrontViewAction : public KyViewCameraAction
{
    Q_OBJECT
public:
    KyFrontViewAction();
    ~KyFrontViewAction() override;

    QKeySequence getDefaultAccel() const override;

protected:
    int getViewIndex() const override;
};
