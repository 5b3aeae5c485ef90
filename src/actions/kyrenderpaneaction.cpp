/*
 * Binds the pane action to the pane class named KyRenderSettingsPane.
 */
#include "actions/kyrenderpaneaction.h"

KyRenderPaneAction::KyRenderPaneAction()
    : KyInternalPaneAction("KyRenderSettingsPane")
{
    updateAccelTips();
}

KyRenderPaneAction::~KyRenderPaneAction() = default;
