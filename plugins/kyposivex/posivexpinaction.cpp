/*
 * Passes the toggle on to the posing tool, with its active view, but only while that tool is the
 * one in use; otherwise the action does nothing.
 */
#include "posivexpinaction.h"

#include "kyeasyposingtool.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"

PosivexPinAction::PosivexPinAction()
    : KyAction(tr("Toggle Pins"), tr("Toggle the pins of all selected figure nodes"))
{
}

PosivexPinAction::~PosivexPinAction() = default;

QString PosivexPinAction::getActionGroup() const
{
    return tr("Posivex");
}

KyEasyPosingTool* PosivexPinAction::activePosingTool()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    KyViewTool* found = viewports ? viewports->findTool("KyEasyPosingTool") : nullptr;
    KyEasyPosingTool* tool = KyEasyPosingTool::instance();
    // A tool found by name implies a viewport manager, so testing found first keeps viewports from
    // being used while null.
    return tool && found && viewports->getActiveTool() == found ? tool : nullptr;
}

void PosivexPinAction::executeAction()
{
    if (KyEasyPosingTool* tool = activePosingTool())
        tool->togglePins(KyEasyPosingTool::activeView());
}
