#pragma once

#include "actions/kydrawstyleaction.h"
#include "base/kycoreexport.h"

// Draws the active viewport in solid shaded with wire-frame mode.
class KYCORE_EXPORT KyWireShadedStyleAction : public KyDrawStyleAction
{
    Q_OBJECT
public:
    KyWireShadedStyleAction();
    ~KyWireShadedStyleAction() override;

    QKeySequence getDefaultAccel() const override;
};
