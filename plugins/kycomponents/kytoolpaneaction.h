#pragma once

#include "actions/kypaneaction.h"

// Shows and hides the Tool pane.
class KyToolPaneAction : public KyPaneAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyToolPaneAction();
    ~KyToolPaneAction() override;

    void init() override;

protected:
    void setAccel(const QKeySequence& key) override;
};
