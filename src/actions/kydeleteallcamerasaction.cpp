/*
 * Clears the cameras out of the scene on command, and counts them again at each camera list change
 * to decide whether the command is enabled.
 */
#include "actions/kydeleteallcamerasaction.h"

#include "elements/kyscene.h"

KyDeleteAllCamerasAction::KyDeleteAllCamerasAction()
    : KyInternalAction(tr("Delete All &Cameras"), tr("Delete All Cameras"))
{
    if (kyScene)
        connect(kyScene, &KyScene::cameraListChanged, this, &KyDeleteAllCamerasAction::updateCameras);
    updateAccelTips();
}

KyDeleteAllCamerasAction::~KyDeleteAllCamerasAction() = default;

QString KyDeleteAllCamerasAction::getActionGroup() const
{
    return tr("Edit");
}

void KyDeleteAllCamerasAction::executeAction()
{
    if (kyScene)
        kyScene->removeAllCameras();
}

void KyDeleteAllCamerasAction::updateCameras()
{
    // Without a scene the test stops before the count, and the action is disabled.
    setEnabled(kyScene && kyScene->getNumCameras() > 0);
}
