/*
 * Restores the morphs of the selected figures and leaves their pose alone.
 */
#include "actions/kyrestorefiguremorphsaction.h"

KyRestoreFigureMorphsAction::KyRestoreFigureMorphsAction()
    : KyRestoreAction(tr("Restore Figure Morphs"), tr("Restore the Selected Figure's Morphs"))
{
    updateAccelTips();
}

KyRestoreFigureMorphsAction::~KyRestoreFigureMorphsAction() = default;

QString KyRestoreFigureMorphsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyRestoreFigureMorphsAction::executeAction()
{
    // MorphProperties covers the "/Morph" properties of the skeleton and of each bone, plus the
    // morphs on their objects.
    run(QStringLiteral("Restore Figure Morphs"), SelectedFigures, MorphProperties);
}
