/*
 * Ties the action to the view tool class named KyRotateTool and gives it Alt+Shift+R as its
 * default key.
 */
#include "actions/kyrotatetoolaction.h"

KyRotateToolAction::KyRotateToolAction()
    : KyInternalViewToolAction("KyRotateTool")
{
    updateAccelTips();
}

KyRotateToolAction::~KyRotateToolAction() = default;

QKeySequence KyRotateToolAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Alt+Shift+R"), QKeySequence::PortableText);
}
