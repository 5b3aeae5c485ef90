/*
 * Reads the tool tip setting from the pane, follows its change signal and asks the pane to toggle
 * it.
 */
#include "actions/kylpshowfiletooltipaction.h"

#include "content/kylibrarypane.h"

KyLPShowFileTooltipAction::KyLPShowFileTooltipAction()
    : KyLPAction(tr("Show File Info Tooltip"), tr("Display the file information tool-tip."))
{
    setCheckable(true);
    updateAccelTips();
}

KyLPShowFileTooltipAction::~KyLPShowFileTooltipAction() = default;

void KyLPShowFileTooltipAction::init()
{
    if (KyLibraryPane* pane = findPane("init")) {
        bool shown = false;
        // The mark is set only if the call by name succeeds and returns true; a failed call leaves
        // it off.
        setChecked(QMetaObject::invokeMethod(pane, "showFileTooltip", Q_RETURN_ARG(bool, shown)) && shown);
        connect(pane, &KyLibraryPane::showFileTooltipChanged, this, &QAction::setChecked, Qt::UniqueConnection);
    }
    KyLPAction::init();
}

void KyLPShowFileTooltipAction::executeAction()
{
    callPane("toggleShowFileTooltip");
}
