#pragma once

#include "kypuppeteeractionbase.h"

// "Play Audio": whether the scene's sound plays along while the drag point is moved.
// The check mark and the pane's option follow each other.
class KyPuppeteerPlayAudioAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerPlayAudioAction();
    ~KyPuppeteerPlayAudioAction() override;

    void init() override;

protected slots:
    void toggleAction(bool onOff) override;
};
