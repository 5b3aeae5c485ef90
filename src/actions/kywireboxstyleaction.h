#pragma once

#include "actions/kydrawstyleaction.h"
#include "base/kycoreexport.h"

// Draws the active viewport in wire-frame bounding box mode.
class KYCORE_EXPORT KyWireBoxStyleAction : public KyDrawStyleAction
{
    Q_OBJECT
public:
    KyWireBoxStyleAction();
    ~KyWireBoxStyleAction() override;

    QKeySequence getDefaultAccel() const override;
};
