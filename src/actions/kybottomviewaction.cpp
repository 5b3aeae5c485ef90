/*
 * Supplies the bottom view's texts, shortcut and index to KyViewCameraAction; the index is 6 here
 * and 4 in KyBackViewAction.
 */
#include "actions/kybottomviewaction.h"

KyBottomViewAction::KyBottomViewAction()
    : KyViewCameraAction(tr("Bottom View"), tr("Activate the Bottom view camera"))
{
    updateAccelTips();
}

KyBottomViewAction::~KyBottomViewAction() = default;

QKeySequence KyBottomViewAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Alt+Down"), QKeySequence::PortableText);
}

int KyBottomViewAction::getViewIndex() const
{
    return 6;
}
