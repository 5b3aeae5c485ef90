#pragma once

#include "actions/kydrawstyleaction.h"
#include "base/kycoreexport.h"

// Draws the active viewport in wire-frame mode.
class KYCORE_EXPORT KyWireframeStyleAction : public KyDrawStyleAction
{
    Q_OBJECT
public:
    KyWireframeStyleAction();
    ~KyWireframeStyleAction() override;

    QKeySequence getDefaultAccel() const override;
};
