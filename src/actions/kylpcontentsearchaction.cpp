#include "actions/kylpcontentsearchaction.h"

KyLPContentSearchAction::KyLPContentSearchAction()
    : KyInternalAction(tr("Search for Content..."),
                       tr("Search for existing Poser content and add it to the mapped directories."))
{
    updateAccelTips();
}

KyLPContentSearchAction::~KyLPContentSearchAction() = default;

void KyLPContentSearchAction::executeAction()
{
    // The content manager has no disk search to start yet (it needs the drive search dialog and
    // the content database), so the command has nothing to run.
}
