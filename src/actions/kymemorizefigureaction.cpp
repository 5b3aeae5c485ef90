/*
 * Runs the shared memorize step over the selected figures with no narrowing by kind of property.
 * The undo caption is a plain literal, so it stays untranslated, unlike the menu text.
 */
#include "actions/kymemorizefigureaction.h"

KyMemorizeFigureAction::KyMemorizeFigureAction()
    : KyMemorizeAction(tr("Memorize Figure"), tr("Memorize the Selected Figure"))
{
    updateAccelTips();
}

KyMemorizeFigureAction::~KyMemorizeFigureAction() = default;

QString KyMemorizeFigureAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyMemorizeFigureAction::executeAction()
{
    run(QStringLiteral("Memorize Figure"), SelectedFigures, AllProperties);
}
