/*
 * Connects an action to the pane's play-audio option: bindToPane gets the getter and change
 * signal, and toggleAction goes through the setter.
 */
#include "kypuppeteerplayaudioaction.h"

#include "kypuppeteerpane.h"

KyPuppeteerPlayAudioAction::KyPuppeteerPlayAudioAction()
    : KyPuppeteerActionBase(tr("Play Audio"),
                            tr("If on, the audio file for the scene (if one is present) is played while previewing and recording."),
                            true)
{
    // Called from this body, virtual calls inside it reach this class; from the base constructor
    // they would not.
    finishConstruction();
}

KyPuppeteerPlayAudioAction::~KyPuppeteerPlayAudioAction() = default;

void KyPuppeteerPlayAudioAction::init()
{
    bindToPane(&KyPuppeteerPane::playAudio, &KyPuppeteerPane::playAudioChanged);
}

void KyPuppeteerPlayAudioAction::toggleAction(bool onOff)
{
    switchPaneOption(&KyPuppeteerPane::setPlayAudio, onOff);
}
