/*
 * Toggle for the pane's fill-frames option, which KyPuppeteerLayer::scrubTo() asks for: init()
 * binds the check mark to getter and change signal, and toggleAction() sends the new state back
 * through setFillFrames().
 */
#include "kypuppeteerfillframesaction.h"

#include "kypuppeteerpane.h"

KyPuppeteerFillFramesAction::KyPuppeteerFillFramesAction()
    : KyPuppeteerActionBase(tr("Fill Skipped Frames"),
                            tr("If on, keys are set during playback/scrubbing on frames that were skipped while recording."),
                            true)
{
    finishConstruction();
}

KyPuppeteerFillFramesAction::~KyPuppeteerFillFramesAction() = default;

void KyPuppeteerFillFramesAction::init()
{
    bindToPane(&KyPuppeteerPane::fillFrames, &KyPuppeteerPane::fillFramesChanged);
}

void KyPuppeteerFillFramesAction::toggleAction(bool onOff)
{
    switchPaneOption(&KyPuppeteerPane::setFillFrames, onOff);
}
