/*
 * Forwards each execution to KyPuppeteerLayer::setPose through the base class's runOnSelectedPose,
 * which unlike runOnLayer is about one pose of the layer.
 */
#include "kypuppeteerupdateposeaction.h"

#include "kypuppeteerlayer.h"

KyPuppeteerUpdatePoseAction::KyPuppeteerUpdatePoseAction()
    : KyPuppeteerActionBase(tr("Update Selected Pose"),
                            tr("Saves the figure's current pose to the selected pose dot."))
{
    finishConstruction();
}

KyPuppeteerUpdatePoseAction::~KyPuppeteerUpdatePoseAction() = default;

void KyPuppeteerUpdatePoseAction::executeAction()
{
    runOnSelectedPose(&KyPuppeteerLayer::setPose);
}
