#pragma once

#include "actions/kyviewcameraaction.h"
#include "base/kycoreexport.h"

// Puts the perspective view camera into the active viewport.
class KYCORE_EXPORT KyPerspectiveViewAction : public KyViewCameraAction
{
    Q_OBJECT
public:
    KyPerspectiveViewAction();
    ~KyPerspectiveViewAction() override;

    QKeySequence getDefaultAccel() const override;

protected:
    int getViewIndex() const override;
};
