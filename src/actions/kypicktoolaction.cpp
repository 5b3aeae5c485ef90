/*
 * Ties the action to the view tool class named KyPickTool and gives it Alt+Shift+V as its default
 * key.
 */
#include "actions/kypicktoolaction.h"

KyPickToolAction::KyPickToolAction()
    : KyInternalViewToolAction("KyPickTool")
{
    updateAccelTips();
}

KyPickToolAction::~KyPickToolAction() = default;

QKeySequence KyPickToolAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Alt+Shift+V"), QKeySequence::PortableText);
}
