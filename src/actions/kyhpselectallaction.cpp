/*
 * Hands KyHPAction::selectSceneNodes a test that accepts every node it is asked about, whatever
 * the node's class.
 */
#include "actions/kyhpselectallaction.h"

#include "actions/kyhpaction.h"
#include "elements/kynode.h"

KyHPSelectAllAction::KyHPSelectAllAction()
    : KyInternalAction(tr("Select All"), tr("Select all items in the scene"))
{
    updateAccelTips();
}

KyHPSelectAllAction::~KyHPSelectAllAction() = default;

void KyHPSelectAllAction::executeAction()
{
    KyHPAction::selectSceneNodes([](const KyNode*) { return true; });
}
