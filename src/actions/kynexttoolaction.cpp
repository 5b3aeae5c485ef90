/*
 * Asks the viewport manager to move on to the next tool, with the period key as default shortcut;
 * while there is no manager, the key press has no effect.
 */
#include "actions/kynexttoolaction.h"

#include "opengl/kyviewportmgr.h"

KyNextToolAction::KyNextToolAction()
    : KyInternalAction(tr("Next Tool"), tr("Activate the next tool"))
{
    updateAccelTips();
}

KyNextToolAction::~KyNextToolAction() = default;

QString KyNextToolAction::getActionGroup() const
{
    return tr("View Tools");
}

QKeySequence KyNextToolAction::getDefaultAccel() const
{
    return QKeySequence(Qt::Key_Period);
}

void KyNextToolAction::executeAction()
{
    if (KyViewportMgr* viewports = getViewportMgr())
        viewports->activateNextTool();
}
