/*
 * Names "KyCirranePane" as the pane that KyInternalPaneAction handles.
 */
#include "actions/kycirranepaneaction.h"

KyCirranePaneAction::KyCirranePaneAction()
    : KyInternalPaneAction("KyCirranePane")
{
    updateAccelTips();
}

KyCirranePaneAction::~KyCirranePaneAction() = default;
