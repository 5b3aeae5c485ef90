/*
 * Asks the viewport manager to go back one view tool, with the comma key as default.
 */
#include "actions/kyprevioustoolaction.h"

#include "opengl/kyviewportmgr.h"

KyPreviousToolAction::KyPreviousToolAction()
    : KyInternalAction(tr("Previous Tool"), tr("Activate the previous tool"))
{
    updateAccelTips();
}

KyPreviousToolAction::~KyPreviousToolAction() = default;

QString KyPreviousToolAction::getActionGroup() const
{
    return tr("View Tools");
}

QKeySequence KyPreviousToolAction::getDefaultAccel() const
{
    // A bare key without a modifier, built from its key code, so no text has to be parsed.
    return QKeySequence(Qt::Key_Comma);
}

void KyPreviousToolAction::executeAction()
{
    // Without a viewport manager the command does nothing.
    if (KyViewportMgr* viewports = getViewportMgr())
        viewports->activatePrevTool();
}
