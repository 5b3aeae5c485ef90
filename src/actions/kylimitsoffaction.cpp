/*
 * Hands limitsOff.ksb to runScript of the base class, so what happens to the limits is decided in
 * that script.
 */
#include "actions/kylimitsoffaction.h"

KyLimitsOffAction::KyLimitsOffAction()
    : KyLimitsAction(tr("Limits Off (Rotation)"), tr("Turn Limits Off (Rotations)"))
{
    updateAccelTips();
}

KyLimitsOffAction::~KyLimitsOffAction() = default;

QString KyLimitsOffAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyLimitsOffAction::executeAction()
{
    runScript(QStringLiteral("/limitsOff.ksb"));
}
