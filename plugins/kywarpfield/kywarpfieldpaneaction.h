#pragma once

#include "actions/kypaneaction.h"

// Shows and hides the Warpfield pane.
class KyWarpFieldPaneAction : public KyPaneAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWarpFieldPaneAction();
    ~KyWarpFieldPaneAction() override;
};
