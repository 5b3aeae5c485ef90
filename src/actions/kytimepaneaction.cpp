/*
 * Ties the shared pane action to the pane class KyTimePane.
 */
#include "actions/kytimepaneaction.h"

KyTimePaneAction::KyTimePaneAction()
    : KyInternalPaneAction("KyTimePane")
{
    updateAccelTips();
}

KyTimePaneAction::~KyTimePaneAction() = default;
