/*
 * Supplies the texts, the default key and the camera index of the top view; the base class does
 * the switching.
 */
#include "actions/kytopviewaction.h"

KyTopViewAction::KyTopViewAction()
    : KyViewCameraAction(tr("Top View"), tr("Activate the Top view camera"))
{
    updateAccelTips();
}

KyTopViewAction::~KyTopViewAction() = default;

QKeySequence KyTopViewAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Alt+Up"), QKeySequence::PortableText);
}

int KyTopViewAction::getViewIndex() const
{
    return 5;
}
