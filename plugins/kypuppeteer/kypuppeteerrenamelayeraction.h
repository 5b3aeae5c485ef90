#pragma once

#include "kypuppeteeractionbase.h"

// "Rename Layer": asks for a new title for the active layer.
class KyPuppeteerRenameLayerAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerRenameLayerAction();
    ~KyPuppeteerRenameLayerAction() override;

protected slots:
    void executeAction() override;
};
