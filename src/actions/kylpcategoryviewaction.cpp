/*
 * Lets the check mark follow the pane's view type but turns down the user's choice with a notice.
 */
#include "actions/kylpcategoryviewaction.h"

#include "base/kymessageservice.h"
#include "content/kylibrarypane.h"

KyLPCategoryViewAction::KyLPCategoryViewAction()
    : KyLPAction(tr("View Categories"), tr("View Content by Categories"))
{
    setCheckable(true);
    updateAccelTips();
}

KyLPCategoryViewAction::~KyLPCategoryViewAction() = default;

void KyLPCategoryViewAction::init()
{
    if (KyLibraryPane* pane = findPane("init")) {
        setChecked(pane->contentViewType() == KyLibraryPane::Categories);
        // UniqueConnection keeps a repeated init from connecting the same signal twice.
        connect(pane, &KyLibraryPane::viewCategoriesChanged, this, &QAction::setChecked, Qt::UniqueConnection);
    }
    KyLPAction::init();
}

void KyLPCategoryViewAction::executeAction()
{
    // Qt toggles a checkable action when it is triggered, so the mark must be taken off again
    // before the notice appears.
    setChecked(false);
    if (KyLibraryPane* pane = findPane("executeAction"))
        KyMessageService::information(pane, tr("Category View Unavailable"),
                                      tr("This option has been disabled for this release."));
}
