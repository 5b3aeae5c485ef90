/*
 * Runs the shared zeroing over SelectedFigures with the TransformProperties scope; scale controls
 * reached this way become 1 rather than 0, as zero() decides.
 */
#include "actions/kyzerofigureposeaction.h"

KyZeroFigurePoseAction::KyZeroFigurePoseAction()
    : KyZeroAction(tr("Zero Figure Pose"), tr("Zero the Selected Figure's Pose"))
{
    updateAccelTips();
}

KyZeroFigurePoseAction::~KyZeroFigurePoseAction() = default;

QString KyZeroFigurePoseAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyZeroFigurePoseAction::executeAction()
{
    run(QStringLiteral("Zero Figure Pose"), SelectedFigures, TransformProperties);
}
