/*
 * Ties the shared pane action to the pane class KyShaderPane.
 */
#include "actions/kyshaderpaneaction.h"

KyShaderPaneAction::KyShaderPaneAction()
    : KyInternalPaneAction("KyShaderPane")
{
    updateAccelTips();
}

KyShaderPaneAction::~KyShaderPaneAction() = default;
