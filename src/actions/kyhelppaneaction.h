#pragma once

#include "actions/kyinternalpaneaction.h"
#include "base/kycoreexport.h"

// Shows and hides the help pane.
class KYCORE_EXPORT KyHelpPaneAction : public KyInternalPaneAction
{
    Q_OBJECT
public:
    KyHelpPaneAction();
    ~KyHelpPaneAction() override;
};
