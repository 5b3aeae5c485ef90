/*
 * Passes the search to the content manager and does nothing when the application object or the
 * manager is absent; it needs no library pane.
 */
#include "actions/kylpcontentsearchaction.h"

#include "base/kyapp.h"
#include "content/kycontentmgr.h"

KyLPContentSearchAction::KyLPContentSearchAction()
    : KyInternalAction(tr("Search for Content..."),
                       tr("Search for existing Poser content and add it to the mapped directories."))
{
    updateAccelTips();
}

KyLPContentSearchAction::~KyLPContentSearchAction() = default;

void KyLPContentSearchAction::executeAction()
{
    if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr)
        content->doContentSearch();
}
