/*
 * Binds the pane action's base class to the name KyPuppeteerPane.
 */
#include "kypuppeteerpaneaction.h"

KyPuppeteerPaneAction::KyPuppeteerPaneAction()
    : KyPaneAction("KyPuppeteerPane")
{
}

KyPuppeteerPaneAction::~KyPuppeteerPaneAction() = default;
