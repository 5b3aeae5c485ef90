#include "posivexunpinaction.h"

#include "posivexpinaction.h"

#include "opengl/kyviewtool.h"

#include <QtCore/QMetaObject>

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
    if (KyViewTool* tool = PosivexPinAction::activePosingTool())
        QMetaObject::invokeMethod(tool, "unPinAll");
}
