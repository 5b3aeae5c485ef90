/*
 * Starts the inherited run() on the selected items but limits it to TransformProperties, which is
 * all that sets this command apart from memorizing the whole items.
 */
#include "actions/kymemorizetransformsaction.h"

KyMemorizeTransformsAction::KyMemorizeTransformsAction()
    : KyMemorizeAction(tr("Memorize Transforms"), tr("Memorize the Selected Item(s) Transforms"))
{
    updateAccelTips();
}

KyMemorizeTransformsAction::~KyMemorizeTransformsAction() = default;

QString KyMemorizeTransformsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyMemorizeTransformsAction::executeAction()
{
    run(QStringLiteral("Memorize Transforms"), SelectedItems, TransformProperties);
}
