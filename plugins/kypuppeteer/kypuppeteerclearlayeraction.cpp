/*
 * Runs KyPuppeteerPane::clearLayer through the base's runOnPane() when executed; the class itself
 * adds nothing but the caption and the tip.
 */
#include "kypuppeteerclearlayeraction.h"

#include "kypuppeteerpane.h"

KyPuppeteerClearLayerAction::KyPuppeteerClearLayerAction()
    : KyPuppeteerActionBase(tr("Clear Layer"), tr("Remove all pose dots from the active layer."))
{
    finishConstruction();
}

KyPuppeteerClearLayerAction::~KyPuppeteerClearLayerAction() = default;

void KyPuppeteerClearLayerAction::executeAction()
{
    runOnPane(&KyPuppeteerPane::clearLayer);
}
