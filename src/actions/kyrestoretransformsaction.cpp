/*
 * Restores the position, rotation and scale of the selected nodes.
 */
#include "actions/kyrestoretransformsaction.h"

KyRestoreTransformsAction::KyRestoreTransformsAction()
    : KyRestoreAction(tr("Restore Transforms"), tr("Restore the Selected Item(s) Transforms"))
{
    updateAccelTips();
}

KyRestoreTransformsAction::~KyRestoreTransformsAction() = default;

QString KyRestoreTransformsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyRestoreTransformsAction::executeAction()
{
    // Unlike the figure pose command, this does not widen a selected bone to its figure.
    run(QStringLiteral("Restore Transforms"), SelectedItems, TransformProperties);
}
