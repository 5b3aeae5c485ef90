#pragma once

#include "kypuppeteeractionbase.h"

// "Delete Selected Pose": removes the selected dot of the active layer.
class KyPuppeteerDeletePoseAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerDeletePoseAction();
    ~KyPuppeteerDeletePoseAction() override;

protected slots:
    void executeAction() override;
};
