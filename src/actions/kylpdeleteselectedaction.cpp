/*
 * Calls deleteSelection on the library pane by name, so without a pane nothing is deleted.
 */
#include "actions/kylpdeleteselectedaction.h"

KyLPDeleteSelectedAction::KyLPDeleteSelectedAction()
    : KyLPAction(tr("Delete"), tr("Delete the file(s) that are currently selected in the content tab"))
{
    updateAccelTips();
}

KyLPDeleteSelectedAction::~KyLPDeleteSelectedAction() = default;

void KyLPDeleteSelectedAction::executeAction()
{
    callPane("deleteSelection");
}
