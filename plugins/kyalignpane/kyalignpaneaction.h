#pragma once

#include "actions/kypaneaction.h"

// Shows and hides the align pane.
class KyAlignPaneAction : public KyPaneAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyAlignPaneAction();
    ~KyAlignPaneAction() override;
};
