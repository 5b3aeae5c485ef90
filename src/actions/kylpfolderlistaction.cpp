/*
 * Marks the list view as current from the pane's state and signal, and asks the pane for that view
 * when chosen.
 */
#include "actions/kylpfolderlistaction.h"

#include "content/kylibrarypane.h"

KyLPFolderListAction::KyLPFolderListAction()
    : KyLPAction(tr("View Folders As List"), tr("View Content Folders as a List"))
{
    setCheckable(true);
    updateAccelTips();
}

KyLPFolderListAction::~KyLPFolderListAction() = default;

void KyLPFolderListAction::init()
{
    if (KyLibraryPane* pane = findPane("init")) {
        setChecked(pane->contentViewType() == KyLibraryPane::FolderList);
        connect(pane, &KyLibraryPane::viewFoldersAsListChanged, this, &QAction::setChecked, Qt::UniqueConnection);
    }
    KyLPAction::init();
}

void KyLPFolderListAction::executeAction()
{
    // Triggering toggles the mark, so choosing the current view again would clear it without this
    // line.
    setChecked(true);
    callPane("viewList");
}
