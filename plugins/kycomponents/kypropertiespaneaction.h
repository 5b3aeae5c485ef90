#pragma once

#include "actions/kypaneaction.h"

// Shows and hides the Parameters pane.
class KyPropertiesPaneAction : public KyPaneAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPropertiesPaneAction();
    ~KyPropertiesPaneAction() override;

    void init() override;

protected:
    void setAccel(const QKeySequence& key) override;
};
