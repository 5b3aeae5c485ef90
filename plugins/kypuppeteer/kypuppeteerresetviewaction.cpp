/*
 * Forwards each execution to KyPuppeteerLayer::resetView through the base class's runOnLayer, so
 * the action holds no view state of its own.
 */
#include "kypuppeteerresetviewaction.h"

#include "kypuppeteerlayer.h"

KyPuppeteerResetViewAction::KyPuppeteerResetViewAction()
    : KyPuppeteerActionBase(tr("Reset View"), tr("Reset the view to its initial state."))
{
    finishConstruction();
}

KyPuppeteerResetViewAction::~KyPuppeteerResetViewAction() = default;

void KyPuppeteerResetViewAction::executeAction()
{
    runOnLayer(&KyPuppeteerLayer::resetView);
}
