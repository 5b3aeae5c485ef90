#pragma once

#include "kypuppeteeractionbase.h"

// "Delete Layer": removes the active layer with its dots.
class KyPuppeteerDeleteLayerAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerDeleteLayerAction();
    ~KyPuppeteerDeleteLayerAction() override;

protected slots:
    void executeAction() override;
};
