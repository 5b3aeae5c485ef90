#pragma once

#include "actions/kyinternalpaneaction.h"
#include "base/kycoreexport.h"

// Shows and hides the render settings pane.
class KYCORE_EXPORT KyRenderPaneAction : public KyInternalPaneAction
{
    Q_OBJECT
public:
    KyRenderPaneAction();
    ~KyRenderPaneAction() override;
};
