/*
 * Supplies the texts, shortcut and view index of the back view; the camera switch itself is left
 * to KyViewCameraAction.
 */
#include "actions/kybackviewaction.h"

KyBackViewAction::KyBackViewAction()
    : KyViewCameraAction(tr("Back View"), tr("Activate the Back view camera"))
{
    updateAccelTips();
}

KyBackViewAction::~KyBackViewAction() = default;

QKeySequence KyBackViewAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Up"), QKeySequence::PortableText);
}

int KyBackViewAction::getViewIndex() const
{
    return 4;
}
