#pragma once

#include "actions/kydrawstyleaction.h"
#include "base/kycoreexport.h"

// Draws the active viewport in hidden line mode.
class KYCORE_EXPORT KyHiddenLineStyleAction : public KyDrawStyleAction
{
    Q_OBJECT
public:
    KyHiddenLineStyleAction();
    ~KyHiddenLineStyleAction() override;

    QKeySequence getDefaultAccel() const override;
};
