/*
 * Selects lights by handing KyHPAction::selectSceneNodes a test on the node's class.
 */
#include "actions/kyhpselectlightsaction.h"

#include "actions/kyhpaction.h"
#include "elements/kynode.h"

KyHPSelectLightsAction::KyHPSelectLightsAction()
    : KyInternalAction(tr("Select All Lights"), tr("Select all lights in the scene"))
{
    updateAccelTips();
}

KyHPSelectLightsAction::~KyHPSelectLightsAction() = default;

void KyHPSelectLightsAction::executeAction()
{
    // Kinds of light derived from KyLight pass too, since inherits looks through the base classes.
    KyHPAction::selectSceneNodes([](const KyNode* node) { return node->inherits("KyLight"); });
}
