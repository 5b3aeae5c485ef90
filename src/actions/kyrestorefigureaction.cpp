/*
 * Restores whole figures by running KyRestoreAction over the selected figures with every property
 * in scope.
 */
#include "actions/kyrestorefigureaction.h"

KyRestoreFigureAction::KyRestoreFigureAction()
    : KyRestoreAction(tr("Restore Figure"), tr("Restore the Selected Figure"))
{
    updateAccelTips();
}

KyRestoreFigureAction::~KyRestoreFigureAction() = default;

QString KyRestoreFigureAction::getActionGroup() const
{
    return tr("Parameters");
}

QKeySequence KyRestoreFigureAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Shift+F"), QKeySequence::PortableText);
}

void KyRestoreFigureAction::executeAction()
{
    // Selecting one bone is enough to restore its entire figure, because SelectedFigures widens a
    // bone to its skeleton.
    run(QStringLiteral("Restore Figure"), SelectedFigures, AllProperties);
}
