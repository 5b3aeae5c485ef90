#pragma once

#include "actions/kydrawstyleaction.h"
#include "base/kycoreexport.h"

// Draws the active viewport in texture shaded with wire-frame mode.
class KYCORE_EXPORT KyWireTexturedStyleAction : public KyDrawStyleAction
{
    Q_OBJECT
public:
    KyWireTexturedStyleAction();
    ~KyWireTexturedStyleAction() override;

    QKeySequence getDefaultAccel() const override;
};
