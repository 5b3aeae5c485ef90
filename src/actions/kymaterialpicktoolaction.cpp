/*
 * Names the view tool to the base class and supplies its default shortcut.
 */
#include "actions/kymaterialpicktoolaction.h"

KyMaterialPickToolAction::KyMaterialPickToolAction()
    : KyInternalViewToolAction("KyMaterialPickTool")
{
    // From here a virtual call reaches this class's getDefaultAccel(); from a base constructor it
    // would not.
    updateAccelTips();
}

KyMaterialPickToolAction::~KyMaterialPickToolAction() = default;

QKeySequence KyMaterialPickToolAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Alt+Shift+M"), QKeySequence::PortableText);
}
