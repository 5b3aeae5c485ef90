/*
 * Selects figures by handing KyHPAction::selectSceneNodes a test on the node's class.
 */
#include "actions/kyhpselectfiguresaction.h"

#include "actions/kyhpaction.h"
#include "elements/kynode.h"

KyHPSelectFiguresAction::KyHPSelectFiguresAction()
    : KyInternalAction(tr("Select All Figures"), tr("Select all figures in the scene"))
{
    updateAccelTips();
}

KyHPSelectFiguresAction::~KyHPSelectFiguresAction() = default;

void KyHPSelectFiguresAction::executeAction()
{
    // Qt's inherits also accepts classes derived from KySkeleton, not just the class itself.
    KyHPAction::selectSceneNodes([](const KyNode* node) { return node->inherits("KySkeleton"); });
}
