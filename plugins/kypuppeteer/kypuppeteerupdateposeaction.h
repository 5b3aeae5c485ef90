#pragma once

#include "kypuppeteeractionbase.h"

// "Update Selected Pose": stores the item's current values in the selected dot of the active layer.
class KyPuppeteerUpdatePoseAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerUpdatePoseAction();
    ~KyPuppeteerUpdatePoseAction() override;

protected slots:
    void executeAction() override;
};
