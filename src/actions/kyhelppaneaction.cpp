/*
 * Ties its base class to the pane class "KyHelpPane".
 */
#include "actions/kyhelppaneaction.h"

KyHelpPaneAction::KyHelpPaneAction()
    : KyInternalPaneAction("KyHelpPane")
{
    updateAccelTips();
}

KyHelpPaneAction::~KyHelpPaneAction() = default;
