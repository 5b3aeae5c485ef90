#pragma once

#include "actions/kyinternalpaneaction.h"
#include "base/kycoreexport.h"

// Shows and hides the scene hierarchy pane.
class KYCORE_EXPORT KyScenePaneAction : public KyInternalPaneAction
{
    Q_OBJECT
public:
    KyScenePaneAction();
    ~KyScenePaneAction() override;
};
