/*
 * Selects cameras by handing KyHPAction::selectSceneNodes a test on the node's class.
 */
#include "actions/kyhpselectcamerasaction.h"

#include "actions/kyhpaction.h"
#include "elements/kynode.h"

KyHPSelectCamerasAction::KyHPSelectCamerasAction()
    : KyInternalAction(tr("Select All Cameras"), tr("Select all cameras in the scene"))
{
    updateAccelTips();
}

KyHPSelectCamerasAction::~KyHPSelectCamerasAction() = default;

void KyHPSelectCamerasAction::executeAction()
{
    // A light passes the KyCamera test as well, so the second test drops it.
    KyHPAction::selectSceneNodes([](const KyNode* node) { return node->inherits("KyCamera") && !node->inherits("KyLight"); });
}
