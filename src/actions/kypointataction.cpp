/*
 * Hands KyScriptAction the path of the script to run, so this class needs no executeAction() of
 * its own.
 */
#include "actions/kypointataction.h"

KyPointAtAction::KyPointAtAction()
    : KyScriptAction(tr("Point At"), tr("Point At"), QStringLiteral("/scripts/pointAt.ksb"))
{
    updateAccelTips();
}

KyPointAtAction::~KyPointAtAction() = default;

QString KyPointAtAction::getActionGroup() const
{
    return tr("Parameters");
}
