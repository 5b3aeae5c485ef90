/*
 * Gives the base pane action the name "Posivex" and adds nothing else.
 */
#include "posivexpaneaction.h"

PosivexPaneAction::PosivexPaneAction()
    : KyPaneAction("Posivex")
{
}

PosivexPaneAction::~PosivexPaneAction() = default;
