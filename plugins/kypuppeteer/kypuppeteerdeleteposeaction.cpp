/*
 * Passes KyPuppeteerLayer::removePose to the base's runOnSelectedPose(); the layer then deletes
 * the pose and works out its blend flags again.
 */
#include "kypuppeteerdeleteposeaction.h"

#include "kypuppeteerlayer.h"

KyPuppeteerDeletePoseAction::KyPuppeteerDeletePoseAction()
    : KyPuppeteerActionBase(tr("Delete Selected Pose"), tr("Delete the currently selected pose dot."))
{
    finishConstruction();
}

KyPuppeteerDeletePoseAction::~KyPuppeteerDeletePoseAction() = default;

void KyPuppeteerDeletePoseAction::executeAction()
{
    runOnSelectedPose(&KyPuppeteerLayer::removePose);
}
