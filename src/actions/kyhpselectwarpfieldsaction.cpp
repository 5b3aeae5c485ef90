/*
 * Selects warp field nodes by a class test given to KyHPAction::selectSceneNodes.
 */
#include "actions/kyhpselectwarpfieldsaction.h"

#include "actions/kyhpaction.h"
#include "elements/kynode.h"

KyHPSelectWarpFieldsAction::KyHPSelectWarpFieldsAction()
    : KyInternalAction(tr("Select All WarpFields"), tr("Select all WarpFields in the scene"))
{
    updateAccelTips();
}

KyHPSelectWarpFieldsAction::~KyHPSelectWarpFieldsAction() = default;

void KyHPSelectWarpFieldsAction::executeAction()
{
    // One match is enough: a base or zone is taken even if it does not derive from KyWarpField.
    KyHPAction::selectSceneNodes([](const KyNode* node) { return node->inherits("KyWarpField") || node->inherits("KyWarpFieldBase") || node->inherits("KyWarpFieldZone"); });
}
