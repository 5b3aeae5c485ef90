#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows one viewport on top, two below.
class KYCORE_EXPORT Ky2Bottom1TopAction : public KyViewPortAction
{
    Q_OBJECT
public:
    Ky2Bottom1TopAction();
    ~Ky2Bottom1TopAction() override;
};
