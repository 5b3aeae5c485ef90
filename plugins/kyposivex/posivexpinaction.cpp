#include "posivexpinaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"

#include <QtCore/QMetaObject>

PosivexPinAction::PosivexPinAction()
    : KyAction(tr("Toggle Pins"), tr("Toggle the pins of all selected figure nodes"))
{
}

PosivexPinAction::~PosivexPinAction() = default;

QString PosivexPinAction::getActionGroup() const
{
    return tr("Posivex");
}

KyViewTool* PosivexPinAction::activePosingTool()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    KyViewTool* tool = viewports ? viewports->findTool("KyEasyPosingTool") : nullptr;
    return tool && viewports->getActiveTool() == tool ? tool : nullptr;
}

void PosivexPinAction::executeAction()
{
    if (KyViewTool* tool = activePosingTool())
        QMetaObject::invokeMethod(tool, "togglePins");
}
