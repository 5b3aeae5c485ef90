/*
 * Ties the shared pane action to the pane class KyHierarchyPane.
 */
#include "actions/kyscenepaneaction.h"

KyScenePaneAction::KyScenePaneAction()
    : KyInternalPaneAction("KyHierarchyPane")
{
    updateAccelTips();
}

KyScenePaneAction::~KyScenePaneAction() = default;
