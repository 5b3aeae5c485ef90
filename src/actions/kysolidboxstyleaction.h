#pragma once

#include "actions/kydrawstyleaction.h"
#include "base/kycoreexport.h"

// Draws the active viewport in solid shaded bounding box mode.
class KYCORE_EXPORT KySolidBoxStyleAction : public KyDrawStyleAction
{
    Q_OBJECT
public:
    KySolidBoxStyleAction();
    ~KySolidBoxStyleAction() override;

    QKeySequence getDefaultAccel() const override;
};
