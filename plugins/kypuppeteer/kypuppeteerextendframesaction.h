#pragma once

#include "kypuppeteeractionbase.h"

// "Extend Frames": whether recording past the end of the play range grows the timeline.
// The check mark and the pane's option follow each other.
class KyPuppeteerExtendFramesAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerExtendFramesAction();
    ~KyPuppeteerExtendFramesAction() override;

    void init() override;

protected slots:
    void toggleAction(bool onOff) override;
};
