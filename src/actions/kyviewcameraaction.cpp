/*
 * Switches the active 3D viewport's camera: the subclass gives an index, the viewport manager
 * finds the camera for it, and the viewport takes it. Without an active 3D viewport nothing
 * happens.
 */
#include "actions/kyviewcameraaction.h"

#include "opengl/ky3dviewport.h"
#include "opengl/kyviewportmgr.h"

KyViewCameraAction::KyViewCameraAction(const QString& text, const QString& description)
    : KyInternalAction(text, description)
{
}

KyViewCameraAction::~KyViewCameraAction() = default;

QString KyViewCameraAction::getActionGroup() const
{
    return tr("Camera");
}

void KyViewCameraAction::executeAction()
{
    Ky3DViewport* view = getActive3DViewport();
    if (!view)
        return;
    view->setCamera(getViewportMgr()->getViewCamera(getViewIndex()));
}
