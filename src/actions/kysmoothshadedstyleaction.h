#pragma once

#include "actions/kydrawstyleaction.h"
#include "base/kycoreexport.h"

// Draws the active viewport in solid shaded mode.
class KYCORE_EXPORT KySmoothShadedStyleAction : public KyDrawStyleAction
{
    Q_OBJECT
public:
    KySmoothShadedStyleAction();
    ~KySmoothShadedStyleAction() override;

    QKeySequence getDefaultAccel() const override;
};
