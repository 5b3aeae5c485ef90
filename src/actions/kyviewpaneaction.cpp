/*
 * Ties the shared pane action to KyCameraPane by its class name.
 */
#include "actions/kyviewpaneaction.h"

KyViewPaneAction::KyViewPaneAction()
    : KyInternalPaneAction("KyCameraPane")
{
    updateAccelTips();
}

KyViewPaneAction::~KyViewPaneAction() = default;
