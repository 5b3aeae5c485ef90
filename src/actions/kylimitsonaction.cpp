/*
 * Hands limitsOn.ksb to runScript of the base class, so what happens to the limits is decided in
 * that script.
 */
#include "actions/kylimitsonaction.h"

KyLimitsOnAction::KyLimitsOnAction()
    : KyLimitsAction(tr("Limits On (Rotation)"), tr("Turn Limits On (Rotations)"))
{
    updateAccelTips();
}

KyLimitsOnAction::~KyLimitsOnAction() = default;

QString KyLimitsOnAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyLimitsOnAction::executeAction()
{
    runScript(QStringLiteral("/limitsOn.ksb"));
}
