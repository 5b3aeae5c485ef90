#pragma once

#include "kypuppeteeractionbase.h"

// "Clear Layer": empties the active layer of its dots.
class KyPuppeteerClearLayerAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerClearLayerAction();
    ~KyPuppeteerClearLayerAction() override;

protected slots:
    void executeAction() override;
};
