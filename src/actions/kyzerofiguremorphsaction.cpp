/*
 * Runs the shared zeroing over SelectedFigures but narrows the scope to MorphProperties, so the
 * choice of what to zero rests on the scope passed to run().
 */
#include "actions/kyzerofiguremorphsaction.h"

KyZeroFigureMorphsAction::KyZeroFigureMorphsAction()
    : KyZeroAction(tr("Zero Figure Morphs"), tr("Zero the Selected Figure's Morphs"))
{
    updateAccelTips();
}

KyZeroFigureMorphsAction::~KyZeroFigureMorphsAction() = default;

QString KyZeroFigureMorphsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyZeroFigureMorphsAction::executeAction()
{
    run(QStringLiteral("Zero Figure Morphs"), SelectedFigures, MorphProperties);
}
