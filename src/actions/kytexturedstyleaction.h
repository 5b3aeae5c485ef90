#pragma once

#include "actions/kydrawstyleaction.h"
#include "base/kycoreexport.h"

// Draws the active viewport in texture shaded mode.
class KYCORE_EXPORT KyTexturedStyleAction : public KyDrawStyleAction
{
    Q_OBJECT
public:
    KyTexturedStyleAction();
    ~KyTexturedStyleAction() override;

    QKeySequence getDefaultAccel() const override;
};
