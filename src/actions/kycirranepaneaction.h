#pragma once

#include "actions/kyinternalpaneaction.h"
#include "base/kycoreexport.h"

// Shows and hides the Cirrane pane.
class KYCORE_EXPORT KyCirranePaneAction : public KyInternalPaneAction
{
    Q_OBJECT
public:
    KyCirranePaneAction();
    ~KyCirranePaneAction() override;
};
