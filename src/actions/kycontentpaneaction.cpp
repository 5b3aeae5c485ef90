/*
 * Handles the pane named "KyLibraryPane", which differs from the class name.
 */
#include "actions/kycontentpaneaction.h"

KyContentPaneAction::KyContentPaneAction()
    : KyInternalPaneAction("KyLibraryPane")
{
    updateAccelTips();
}

KyContentPaneAction::~KyContentPaneAction() = default;
