/*
 * Runs KyPuppeteerPane::deleteLayer through the base's runOnPane() when executed; the action holds
 * no pointer to a layer of its own.
 */
#include "kypuppeteerdeletelayeraction.h"

#include "kypuppeteerpane.h"

KyPuppeteerDeleteLayerAction::KyPuppeteerDeleteLayerAction()
    : KyPuppeteerActionBase(tr("Delete Layer"), tr("Delete the active layer."))
{
    finishConstruction();
}

KyPuppeteerDeleteLayerAction::~KyPuppeteerDeleteLayerAction() = default;

void KyPuppeteerDeleteLayerAction::executeAction()
{
    runOnPane(&KyPuppeteerPane::deleteLayer);
}
