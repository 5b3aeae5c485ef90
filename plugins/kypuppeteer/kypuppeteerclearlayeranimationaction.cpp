/*
 * Runs KyPuppeteerPane::clearLayerAnimation through the base's runOnPane() when executed, so which
 * keys are cleared is decided behind the pane and not here.
 */
#include "kypuppeteerclearlayeranimationaction.h"

#include "kypuppeteerpane.h"

KyPuppeteerClearLayerAnimationAction::KyPuppeteerClearLayerAnimationAction()
    : KyPuppeteerActionBase(tr("Clear Layer Animation"),
                            tr("Clear the animation from the parameters which this layer affects."))
{
    finishConstruction();
}

KyPuppeteerClearLayerAnimationAction::~KyPuppeteerClearLayerAnimationAction() = default;

void KyPuppeteerClearLayerAnimationAction::executeAction()
{
    runOnPane(&KyPuppeteerPane::clearLayerAnimation);
}
