/*
 * Marks large icons as current from the pane's state and signal, and asks the pane for them when
 * chosen.
 */
#include "actions/kylplargeiconaction.h"

#include "content/kylibrarypane.h"

KyLPLargeIconAction::KyLPLargeIconAction()
    : KyLPAction(tr("View Large File Icons"), tr("View large icons for content files"))
{
    setCheckable(true);
    updateAccelTips();
}

KyLPLargeIconAction::~KyLPLargeIconAction() = default;

void KyLPLargeIconAction::init()
{
    if (KyLibraryPane* pane = findPane("init")) {
        setChecked(pane->viewingLargeFileIcons());
        connect(pane, &KyLibraryPane::viewLargeFileIconsChanged, this, &QAction::setChecked, Qt::UniqueConnection);
    }
    KyLPAction::init();
}

void KyLPLargeIconAction::executeAction()
{
    // Triggering toggles the mark, so choosing large icons again would clear it without this line.
    setChecked(true);
    callPane("viewLarge");
}
