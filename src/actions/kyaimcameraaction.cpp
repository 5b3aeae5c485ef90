/*
 * Forwards the trigger to aimCamera() of the active 3D viewport.
 */
#include "actions/kyaimcameraaction.h"

#include "opengl/ky3dviewport.h"

KyAimCameraAction::KyAimCameraAction()
    : KyInternalAction(tr("Aim at Selection"), tr("Aim the Camera at Selection"))
{
    updateAccelTips();
}

KyAimCameraAction::~KyAimCameraAction() = default;

QString KyAimCameraAction::getActionGroup() const
{
    return tr("Camera");
}

QKeySequence KyAimCameraAction::getDefaultAccel() const
{
    // PortableText reads the key names the same way whatever the user's language.
    return QKeySequence(QStringLiteral("Ctrl+Shift+A"), QKeySequence::PortableText);
}

void KyAimCameraAction::executeAction()
{
    // Without an active 3D viewport the trigger has no effect.
    if (Ky3DViewport* view = getActive3DViewport())
        view->aimCamera();
}
