/*
 * Forwards each execution to KyPuppeteerPane::renameLayer through the base class's runOnPane; the
 * constructor sets the texts before it calls finishConstruction.
 */
#include "kypuppeteerrenamelayeraction.h"

#include "kypuppeteerpane.h"

KyPuppeteerRenameLayerAction::KyPuppeteerRenameLayerAction()
    : KyPuppeteerActionBase(tr("Rename Layer"), tr("Rename the active layer."))
{
    finishConstruction();
}

KyPuppeteerRenameLayerAction::~KyPuppeteerRenameLayerAction() = default;

void KyPuppeteerRenameLayerAction::executeAction()
{
    runOnPane(&KyPuppeteerPane::renameLayer);
}
