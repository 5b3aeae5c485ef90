#pragma once

#include "actions/kydrawstyleaction.h"
#include "base/kycoreexport.h"

// Draws the active viewport in lit wire-frame mode.
class KYCORE_EXPORT KyLitWireframeStyleAction : public KyDrawStyleAction
{
    Q_OBJECT
public:
    KyLitWireframeStyleAction();
    ~KyLitWireframeStyleAction() override;

    QKeySequence getDefaultAccel() const override;
};
