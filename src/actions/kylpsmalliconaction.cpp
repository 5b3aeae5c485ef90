/*
 * Marks small icons as the opposite of the pane's large icon state and asks the pane for them when
 * chosen.
 */
#include "actions/kylpsmalliconaction.h"

#include "content/kylibrarypane.h"

KyLPSmallIconAction::KyLPSmallIconAction()
    : KyLPAction(tr("View Small File Icons"), tr("View small icons for content files"))
{
    setCheckable(true);
    updateAccelTips();
}

KyLPSmallIconAction::~KyLPSmallIconAction() = default;

void KyLPSmallIconAction::init()
{
    if (KyLibraryPane* pane = findPane("init")) {
        setChecked(!pane->viewingLargeFileIcons());
        // The signal reports large icons, the reverse of this mark, hence setOff instead of
        // setChecked.
        connect(pane, &KyLibraryPane::viewLargeFileIconsChanged, this, &KyAction::setOff, Qt::UniqueConnection);
    }
    KyLPAction::init();
}

void KyLPSmallIconAction::executeAction()
{
    setChecked(true);
    callPane("viewSmall");
}
