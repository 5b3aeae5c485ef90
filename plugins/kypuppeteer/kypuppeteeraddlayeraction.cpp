/*
 * Runs the pane's addLayer() when executed; the constructor ends with finishConstruction() so that
 * the object name is this class's own.
 */
#include "kypuppeteeraddlayeraction.h"

#include "kypuppeteerpane.h"

KyPuppeteerAddLayerAction::KyPuppeteerAddLayerAction()
    : KyPuppeteerActionBase(tr("Add Layer"), tr("Add a new layer for the active item."))
{
    finishConstruction();
}

KyPuppeteerAddLayerAction::~KyPuppeteerAddLayerAction() = default;

void KyPuppeteerAddLayerAction::executeAction()
{
    runOnPane(&KyPuppeteerPane::addLayer);
}
