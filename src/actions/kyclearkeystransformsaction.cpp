/*
 * Runs the inherited clearing over the selected items, limited to their transforms.
 */
#include "actions/kyclearkeystransformsaction.h"

KyClearKeysTransformsAction::KyClearKeysTransformsAction()
    : KyClearKeysAction(tr("Clear Transforms"), tr("Clear all animation from the Selected Item(s) Transforms"))
{
    updateAccelTips();
}

KyClearKeysTransformsAction::~KyClearKeysTransformsAction() = default;

QString KyClearKeysTransformsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyClearKeysTransformsAction::executeAction()
{
    // Shares its scope with Clear Figure Pose but passes SelectedItems instead of SelectedFigures.
    run(QStringLiteral("Clear Transforms"), SelectedItems, TransformProperties);
}
