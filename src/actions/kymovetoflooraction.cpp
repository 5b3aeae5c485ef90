/*
 * Contains no moving code: the constructor hands the script's path to KyScriptAction, and
 * execution is inherited, so a change to the movement belongs in the script.
 */
#include "actions/kymovetoflooraction.h"

KyMoveToFloorAction::KyMoveToFloorAction()
    : KyScriptAction(tr("Move To Floor"), tr("Move the Selected Item(s) to the floor"), QStringLiteral("/scripts/moveToFloor.ksb"))
{
    updateAccelTips();
}

KyMoveToFloorAction::~KyMoveToFloorAction() = default;

QString KyMoveToFloorAction::getActionGroup() const
{
    return tr("Parameters");
}

QKeySequence KyMoveToFloorAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+D"), QKeySequence::PortableText);
}
