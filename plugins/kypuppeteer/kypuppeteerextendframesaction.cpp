/*
 * Toggle for the pane's extend-frames option: init() binds the check mark to the pane's getter and
 * change signal, and toggleAction() sends the new state back through setExtendFrames().
 */
#include "kypuppeteerextendframesaction.h"

#include "kypuppeteerpane.h"

KyPuppeteerExtendFramesAction::KyPuppeteerExtendFramesAction()
    : KyPuppeteerActionBase(tr("Extend Frames"),
                            tr("If on, the timeline is extended with new frames while recording."), true)
{
    finishConstruction();
}

KyPuppeteerExtendFramesAction::~KyPuppeteerExtendFramesAction() = default;

void KyPuppeteerExtendFramesAction::init()
{
    bindToPane(&KyPuppeteerPane::extendFrames, &KyPuppeteerPane::extendFramesChanged);
}

void KyPuppeteerExtendFramesAction::toggleAction(bool onOff)
{
    switchPaneOption(&KyPuppeteerPane::setExtendFrames, onOff);
}
