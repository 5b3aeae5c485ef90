#pragma once

#include "actions/kyviewcameraaction.h"
#include "base/kycoreexport.h"

// Puts the left view camera into the active viewport. The keys of the left and right views
// are crossed: each answers the arrow that points the other way.
class KYCORE_EXPORT KyLeftViewAction : public KyViewCameraAction
{
    Q_OBJECT
public:
    KyLeftViewAction();
    ~KyLeftViewAction() override;

    QKeySequence getDefaultAccel() const override;

protected:
    int getViewIndex() const override;
};
