/*
 * Resets the camera of whichever 3D viewport is active when the command runs, by default with
 * Ctrl+Alt+R.
 */
#include "actions/kyresetcameraaction.h"

#include "opengl/ky3dviewport.h"

KyResetCameraAction::KyResetCameraAction()
    : KyInternalAction(tr("Reset the Camera"), tr("Reset Current Camera"))
{
    updateAccelTips();
}

KyResetCameraAction::~KyResetCameraAction() = default;

QString KyResetCameraAction::getActionGroup() const
{
    return tr("Camera");
}

QKeySequence KyResetCameraAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Alt+R"), QKeySequence::PortableText);
}

void KyResetCameraAction::executeAction()
{
    // With no active 3D viewport there is no camera to reset, and the command does nothing.
    if (Ky3DViewport* view = getActive3DViewport())
        view->resetCamera();
}
