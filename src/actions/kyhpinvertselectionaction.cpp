/*
 * Flips the selection of the scene's nodes in one pass, through the helper of the hierarchy
 * actions, and needs no pane for it.
 */
#include "actions/kyhpinvertselectionaction.h"

#include "actions/kyhpaction.h"
#include "elements/kynode.h"

KyHPInvertSelectionAction::KyHPInvertSelectionAction()
    : KyInternalAction(tr("Invert Selection"), tr("Invert the current selection of items in the scene"))
{
    updateAccelTips();
}

KyHPInvertSelectionAction::~KyHPInvertSelectionAction() = default;

QString KyHPInvertSelectionAction::getActionGroup() const
{
    return tr("Scene Hierarchy");
}

QKeySequence KyHPInvertSelectionAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Shift+I"), QKeySequence::PortableText);
}

void KyHPInvertSelectionAction::executeAction()
{
    // With A selected and B not, the test gives false for A and true for B, so B ends up selected
    // and A does not.
    KyHPAction::selectSceneNodes([](const KyNode* node) { return !node->isSelected(); });
}
