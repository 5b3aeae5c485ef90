#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows one viewport on top, three below.
class KYCORE_EXPORT Ky3Bottom1TopAction : public KyViewPortAction
{
    Q_OBJECT
public:
    Ky3Bottom1TopAction();
    ~Ky3Bottom1TopAction() override;
};
