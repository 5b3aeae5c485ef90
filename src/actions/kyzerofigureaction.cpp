/*
 * Runs the shared zeroing over SelectedFigures with the AllProperties scope; the undo caption is a
 * plain literal, while the action's texts go through tr().
 */
#include "actions/kyzerofigureaction.h"

KyZeroFigureAction::KyZeroFigureAction()
    : KyZeroAction(tr("Zero Figure"), tr("Zero the Selected Figure"))
{
    updateAccelTips();
}

KyZeroFigureAction::~KyZeroFigureAction() = default;

QString KyZeroFigureAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyZeroFigureAction::executeAction()
{
    run(QStringLiteral("Zero Figure"), SelectedFigures, AllProperties);
}
