#pragma once

#include "actions/kyinternalpaneaction.h"
#include "base/kycoreexport.h"

// Shows and hides the time line pane.
class KYCORE_EXPORT KyTimePaneAction : public KyInternalPaneAction
{
    Q_OBJECT
public:
    KyTimePaneAction();
    ~KyTimePaneAction() override;
};
