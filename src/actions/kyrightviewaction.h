#pragma once

#include "actions/kyviewcameraaction.h"
#include "base/kycoreexport.h"

// Puts the right view camera into the active viewport. The keys of the left and right views
// are crossed: each answers the arrow that points the other way.
class KYCORE_EXPORT KyRightViewAction : public KyViewCameraAction
{
    Q_OBJECT
public:
    KyRightViewAction();
    ~KyRightViewAction() override;

    QKeySequence getDefaultAccel() const override;

protected:
    int getViewIndex() const override;
};
