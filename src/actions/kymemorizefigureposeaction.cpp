/*
 * Runs the shared memorize step over the selected figures with the pose taken as their transform
 * properties, so the defaults of their morphs are left to the other actions.
 */
#include "actions/kymemorizefigureposeaction.h"

KyMemorizeFigurePoseAction::KyMemorizeFigurePoseAction()
    : KyMemorizeAction(tr("Memorize Figure Pose"), tr("Memorize the Selected Figure's Pose"))
{
    updateAccelTips();
}

KyMemorizeFigurePoseAction::~KyMemorizeFigurePoseAction() = default;

QString KyMemorizeFigurePoseAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyMemorizeFigurePoseAction::executeAction()
{
    run(QStringLiteral("Memorize Figure Pose"), SelectedFigures, TransformProperties);
}
