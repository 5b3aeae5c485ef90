/*
 * Deletes the scene's selected nodes on command, and follows the scene's selection signal to
 * disable the command while nothing is selected.
 */
#include "actions/kydeleteaction.h"

#include "elements/kyscene.h"

KyDeleteAction::KyDeleteAction()
    : KyInternalAction(tr("&Delete"), tr("Delete the Selected Item(s)"))
{
    if (kyScene)
        connect(kyScene, &KyScene::nodeSelectionListChanged, this, &KyDeleteAction::updateSelection);
    updateAccelTips();
}

KyDeleteAction::~KyDeleteAction() = default;

QString KyDeleteAction::getActionGroup() const
{
    return tr("Edit");
}

QKeySequence KyDeleteAction::getDefaultAccel() const
{
    return QKeySequence(Qt::Key_Delete);
}

void KyDeleteAction::executeAction()
{
    if (kyScene)
        kyScene->removeSelected();
}

void KyDeleteAction::updateSelection()
{
    // The scene is tested first, so without one the action is disabled and no count is asked for.
    setEnabled(kyScene && kyScene->getNumSelectedNodes() > 0);
}
