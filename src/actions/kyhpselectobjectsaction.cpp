/*
 * Selects the nodes whose class is exactly KyNode.
 */
#include "actions/kyhpselectobjectsaction.h"

#include "actions/kyhpaction.h"
#include "elements/kynode.h"

#include <cstring>

KyHPSelectObjectsAction::KyHPSelectObjectsAction()
    : KyInternalAction(tr("Select All Objects"), tr("Select all objects in the scene"))
{
    updateAccelTips();
}

KyHPSelectObjectsAction::~KyHPSelectObjectsAction() = default;

void KyHPSelectObjectsAction::executeAction()
{
    // inherits("KyNode") would accept derived classes such as cameras and lights too, so the class
    // name itself is compared.
    KyHPAction::selectSceneNodes([](const KyNode* node) { return std::strcmp(node->metaObject()->className(), "KyNode") == 0; });
}
