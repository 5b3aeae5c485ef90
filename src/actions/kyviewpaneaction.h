#pragma once

#include "actions/kyinternalpaneaction.h"
#include "base/kycoreexport.h"

// Shows and hides the camera pane.
class KYCORE_EXPORT KyViewPaneAction : public KyInternalPaneAction
{
    Q_OBJECT
public:
    KyViewPaneAction();
    ~KyViewPaneAction() override;
};
