/*
 * Clears keys on the selected figures through the inherited run().
 */
#include "actions/kyclearkeysfigureaction.h"

KyClearKeysFigureAction::KyClearKeysFigureAction()
    : KyClearKeysAction(tr("Clear Figure"), tr("Clear all animation on the Selected Figure"))
{
    updateAccelTips();
}

KyClearKeysFigureAction::~KyClearKeysFigureAction() = default;

QString KyClearKeysFigureAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyClearKeysFigureAction::executeAction()
{
    // AllProperties makes this the widest of the figure variants, reaching beyond morphs and
    // transforms alone.
    run(QStringLiteral("Clear Figure"), SelectedFigures, AllProperties);
}
