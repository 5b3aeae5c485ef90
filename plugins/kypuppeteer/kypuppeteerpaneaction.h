#pragma once

#include "actions/kypaneaction.h"

// Shows and hides the Puppeteer pane.
class KyPuppeteerPaneAction : public KyPaneAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerPaneAction();
    ~KyPuppeteerPaneAction() override;
};
