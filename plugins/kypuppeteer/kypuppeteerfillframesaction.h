#pragma once

#include "kypuppeteeractionbase.h"

// "Fill Skipped Frames": whether playing or scrubbing over a recording keys the frames that recording skipped.
// The check mark and the pane's option follow each other.
class KyPuppeteerFillFramesAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerFillFramesAction();
    ~KyPuppeteerFillFramesAction() override;

    void init() override;

protected slots:
    void toggleAction(bool onOff) override;
};
