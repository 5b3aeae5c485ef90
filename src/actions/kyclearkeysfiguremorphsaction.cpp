/*
 * Runs the inherited clearing over the selected figures, limited to their morphs.
 */
#include "actions/kyclearkeysfiguremorphsaction.h"

KyClearKeysFigureMorphsAction::KyClearKeysFigureMorphsAction()
    : KyClearKeysAction(tr("Clear Figure Morphs"), tr("Clear all animation from the Selected Figure's Morphs"))
{
    updateAccelTips();
}

KyClearKeysFigureMorphsAction::~KyClearKeysFigureMorphsAction() = default;

QString KyClearKeysFigureMorphsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyClearKeysFigureMorphsAction::executeAction()
{
    // MorphProperties is the only difference in reach from Clear Figure; keys on transforms stay.
    run(QStringLiteral("Clear Figure Morphs"), SelectedFigures, MorphProperties);
}
