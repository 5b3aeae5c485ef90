/*
 * Forwards each execution to KyPuppeteerLayer::zoomToFit through the base class's runOnLayer; the
 * zoom itself is worked out in the layer.
 */
#include "kypuppeteerzoomtofitaction.h"

#include "kypuppeteerlayer.h"

KyPuppeteerZoomToFitAction::KyPuppeteerZoomToFitAction()
    : KyPuppeteerActionBase(tr("Zoom to Fit"), tr("Zoom so that all pose dots are visible."))
{
    finishConstruction();
}

KyPuppeteerZoomToFitAction::~KyPuppeteerZoomToFitAction() = default;

void KyPuppeteerZoomToFitAction::executeAction()
{
    runOnLayer(&KyPuppeteerLayer::zoomToFit);
}
