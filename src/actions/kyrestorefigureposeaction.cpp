/*
 * Restores the pose of the selected figures and leaves their morphs alone.
 */
#include "actions/kyrestorefigureposeaction.h"

KyRestoreFigurePoseAction::KyRestoreFigurePoseAction()
    : KyRestoreAction(tr("Restore Figure Pose"), tr("Restore the Selected Figure's Pose"))
{
    updateAccelTips();
}

KyRestoreFigurePoseAction::~KyRestoreFigurePoseAction() = default;

QString KyRestoreFigurePoseAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyRestoreFigurePoseAction::executeAction()
{
    // TransformProperties limits the run to the position, rotation and scale controls of the
    // skeleton and its bones.
    run(QStringLiteral("Restore Figure Pose"), SelectedFigures, TransformProperties);
}
