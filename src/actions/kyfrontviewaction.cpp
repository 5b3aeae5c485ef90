/*
 * Supplies the texts, default key and view index by which the base class activates the front view
 * camera.
 */
#include "actions/kyfrontviewaction.h"

KyFrontViewAction::KyFrontViewAction()
    : KyViewCameraAction(tr("Front View"), tr("Activate the Front view camera"))
{
    updateAccelTips();
}

KyFrontViewAction::~KyFrontViewAction() = default;

QKeySequence KyFrontViewAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Down"), QKeySequence::PortableText);
}

int KyFrontViewAction::getViewIndex() const
{
    return 1;
}
