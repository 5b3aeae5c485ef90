#pragma once

#include "actions/kypaneaction.h"

// Shows and hides the Posivex pane.
class PosivexPaneAction : public KyPaneAction
{
    Q_OBJECT
public:
    Q_INVOKABLE PosivexPaneAction();
    ~PosivexPaneAction() override;
};
