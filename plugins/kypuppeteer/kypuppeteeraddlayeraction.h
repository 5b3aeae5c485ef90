#pragma once

#include "kypuppeteeractionbase.h"

// "Add Layer": asks for a name and adds a layer to the active item's tabs.
class KyPuppeteerAddLayerAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerAddLayerAction();
    ~KyPuppeteerAddLayerAction() override;

protected slots:
    void executeAction() override;
};
