/*
 * Clears pins through the posing tool and borrows the pin action's test for it, so both actions
 * take effect under the same condition.
 */
#include "posivexunpinaction.h"

#include "kyeasyposingtool.h"
#include "posivexpinaction.h"

PosivexUnPinAction::PosivexUnPinAction()
    : KyAction(tr("Clear Pins"), tr("Remove all the pins of the selected figure"))
{
}

PosivexUnPinAction::~PosivexUnPinAction() = default;

QString PosivexUnPinAction::getActionGroup() const
{
    return tr("Posivex");
}

void PosivexUnPinAction::executeAction()
{
    if (KyEasyPosingTool* tool = PosivexPinAction::activePosingTool())
        tool->unPinAll(KyEasyPosingTool::activeView());
}
