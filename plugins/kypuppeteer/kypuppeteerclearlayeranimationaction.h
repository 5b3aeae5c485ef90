#pragma once

#include "kypuppeteeractionbase.h"

// "Clear Layer Animation": clears, over the play range, the keys that the active layer's blending set.
class KyPuppeteerClearLayerAnimationAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerClearLayerAnimationAction();
    ~KyPuppeteerClearLayerAnimationAction() override;

protected slots:
    void executeAction() override;
};
