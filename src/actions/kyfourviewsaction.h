#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows four viewports in a grid.
class KYCORE_EXPORT KyFourViewsAction : public KyViewPortAction
{
    Q_OBJECT
public:
    KyFourViewsAction();
    ~KyFourViewsAction() override;
};
