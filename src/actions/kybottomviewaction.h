#pragma once

#include "actions/kyviewcameraaction.h"
#include "base/kycoreexport.h"

// Puts the bottom view camera into the active viewport.
class KYCORE_EXPORT KyBottomViewAction : public KyViewCameraAction
{
    Q_OBJECT
public:
    KyBottomViewAction();
    ~KyBottomViewAction() override;

    QKeySequence getDefaultAccel() const override;

protected:
    int getViewIndex() const override;
};
