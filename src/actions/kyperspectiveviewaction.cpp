/*
 * Supplies the texts, the shortcut and view index 0; the switching of the camera is inherited from
 * KyViewCameraAction, so no executeAction() is needed here.
 */
#include "actions/kyperspectiveviewaction.h"

KyPerspectiveViewAction::KyPerspectiveViewAction()
    : KyViewCameraAction(tr("Perspective View"), tr("Activate the Perspective view camera"))
{
    updateAccelTips();
}

KyPerspectiveViewAction::~KyPerspectiveViewAction() = default;

QKeySequence KyPerspectiveViewAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+P"), QKeySequence::PortableText);
}

int KyPerspectiveViewAction::getViewIndex() const
{
    return 0;
}
