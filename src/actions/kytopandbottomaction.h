#pragma once

#include "actions/kyviewportaction.h"
#include "base/kycoreexport.h"

// Shows two viewports, one above the other.
class KYCORE_EXPORT KyTopAndBottomAction : public KyViewPortAction
{
    Q_OBJECT
public:
    KyTopAndBottomAction();
    ~KyTopAndBottomAction() override;
};
