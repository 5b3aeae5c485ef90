/*
 * Marks the tree view as current from the pane's state and signal, and asks the pane for that view
 * when chosen.
 */
#include "actions/kylpfoldertreeaction.h"

#include "content/kylibrarypane.h"

KyLPFolderTreeAction::KyLPFolderTreeAction()
    : KyLPAction(tr("View Folders As Tree"), tr("View Content Folders as a Tree"))
{
    setCheckable(true);
    updateAccelTips();
}

KyLPFolderTreeAction::~KyLPFolderTreeAction() = default;

void KyLPFolderTreeAction::init()
{
    if (KyLibraryPane* pane = findPane("init")) {
        setChecked(pane->contentViewType() == KyLibraryPane::FolderTree);
        connect(pane, &KyLibraryPane::viewFoldersAsTreeChanged, this, &QAction::setChecked, Qt::UniqueConnection);
    }
    KyLPAction::init();
}

void KyLPFolderTreeAction::executeAction()
{
    // Triggering toggles the mark, so choosing the current view again would clear it without this
    // line.
    setChecked(true);
    callPane("viewTree");
}
