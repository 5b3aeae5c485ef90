/*
 * Clears the lights out of the scene on command, and counts them again at each light list change
 * to decide whether the command is enabled.
 */
#include "actions/kydeletealllightsaction.h"

#include "elements/kyscene.h"

KyDeleteAllLightsAction::KyDeleteAllLightsAction()
    : KyInternalAction(tr("Delete All &Lights"), tr("Delete All Lights"))
{
    if (kyScene)
        connect(kyScene, &KyScene::lightListChanged, this, &KyDeleteAllLightsAction::updateLights);
    updateAccelTips();
}

KyDeleteAllLightsAction::~KyDeleteAllLightsAction() = default;

QString KyDeleteAllLightsAction::getActionGroup() const
{
    return tr("Edit");
}

void KyDeleteAllLightsAction::executeAction()
{
    if (kyScene)
        kyScene->removeAllLights();
}

void KyDeleteAllLightsAction::updateLights()
{
    // Without a scene the test stops before the count, and the action is disabled.
    setEnabled(kyScene && kyScene->getNumLights() > 0);
}
