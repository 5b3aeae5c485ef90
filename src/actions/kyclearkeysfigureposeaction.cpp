/*
 * Runs the inherited clearing over the selected figures, limited to their transforms.
 */
#include "actions/kyclearkeysfigureposeaction.h"

KyClearKeysFigurePoseAction::KyClearKeysFigurePoseAction()
    : KyClearKeysAction(tr("Clear Figure Pose"), tr("Clear all animation for the Selected Figure's Pose"))
{
    updateAccelTips();
}

KyClearKeysFigurePoseAction::~KyClearKeysFigurePoseAction() = default;

QString KyClearKeysFigurePoseAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyClearKeysFigurePoseAction::executeAction()
{
    // A pose means the transform properties here, so morph keys stay even where they shape the
    // figure.
    run(QStringLiteral("Clear Figure Pose"), SelectedFigures, TransformProperties);
}
