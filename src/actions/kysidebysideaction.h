#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows two viewports side by side.
class KYCORE_EXPORT KySideBySideAction : public KyViewPortAction
{
    Q_OBJECT
public:
    KySideBySideAction();
    ~KySideBySideAction() override;
};
