/*
 * Runs the shared zeroing over SelectedItems with the TransformProperties scope, the same scope as
 * the figure pose action but on a different node set.
 */
#include "actions/kyzerotransformsaction.h"

KyZeroTransformsAction::KyZeroTransformsAction()
    : KyZeroAction(tr("Zero Transforms"), tr("Zero the Selected Item(s) Transforms"))
{
    updateAccelTips();
}

KyZeroTransformsAction::~KyZeroTransformsAction() = default;

QString KyZeroTransformsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyZeroTransformsAction::executeAction()
{
    run(QStringLiteral("Zero Transforms"), SelectedItems, TransformProperties);
}
