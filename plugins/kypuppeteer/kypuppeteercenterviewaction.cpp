/*
 * Centres the active layer's dots by passing KyPuppeteerLayer::centerView to the base's
 * runOnLayer() on execution; the layer's view then moves without a zoom change.
 */
#include "kypuppeteercenterviewaction.h"

#include "kypuppeteerlayer.h"

KyPuppeteerCenterViewAction::KyPuppeteerCenterViewAction()
    : KyPuppeteerActionBase(tr("Center View"),
                            tr("Center the view around all pose dots without changing zoom."))
{
    finishConstruction();
}

KyPuppeteerCenterViewAction::~KyPuppeteerCenterViewAction() = default;

void KyPuppeteerCenterViewAction::executeAction()
{
    runOnLayer(&KyPuppeteerLayer::centerView);
}
