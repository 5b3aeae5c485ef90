#pragma once

#include "actions/kyinternalpaneaction.h"
#include "base/kycoreexport.h"

// Shows and hides the material pane.
class KYCORE_EXPORT KyShaderPaneAction : public KyInternalPaneAction
{
    Q_OBJECT
public:
    KyShaderPaneAction();
    ~KyShaderPaneAction() override;
};
