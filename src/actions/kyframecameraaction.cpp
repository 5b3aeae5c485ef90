/*
 * Asks the active 3D viewport to frame its camera on the selection; without such a viewport
 * nothing happens.
 */
#include "actions/kyframecameraaction.h"

#include "opengl/ky3dviewport.h"

KyFrameCameraAction::KyFrameCameraAction()
    : KyInternalAction(tr("Frame Selection"), tr("Frame the Camera on Selection"))
{
    updateAccelTips();
}

KyFrameCameraAction::~KyFrameCameraAction() = default;

QString KyFrameCameraAction::getActionGroup() const
{
    return tr("Camera");
}

QKeySequence KyFrameCameraAction::getDefaultAccel() const
{
    // PortableText keeps the string independent of the user's language, in which the modifier may
    // have another name.
    return QKeySequence(QStringLiteral("Ctrl+F"), QKeySequence::PortableText);
}

void KyFrameCameraAction::executeAction()
{
    if (Ky3DViewport* view = getActive3DViewport())
        view->frameCamera();
}
