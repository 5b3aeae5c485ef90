#pragma once

#include "actions/kyinternalpaneaction.h"
#include "base/kycoreexport.h"

// Shows and hides the content library pane.
class KYCORE_EXPORT KyContentPaneAction : public KyInternalPaneAction
{
    Q_OBJECT
public:
    KyContentPaneAction();
    ~KyContentPaneAction() override;
};
