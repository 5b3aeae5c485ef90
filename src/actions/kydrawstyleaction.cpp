/*
 * Base for draw style commands: a derived class fixes its style at construction, and execution
 * applies it to the active 3D viewport, or does nothing without one.
 */
#include "actions/kydrawstyleaction.h"

#include "opengl/ky3dviewport.h"

KyDrawStyleAction::KyDrawStyleAction(int shadeStyle, const QString& text, const QString& description)
    : KyInternalAction(text, description), m_shadeStyle(shadeStyle)
{
}

KyDrawStyleAction::~KyDrawStyleAction() = default;

QString KyDrawStyleAction::getActionGroup() const
{
    return tr("Viewport Drawstyles");
}

void KyDrawStyleAction::executeAction()
{
    if (Ky3DViewport* view = getActive3DViewport())
        view->setShadeStyle(Ky3DViewport::ShadeStyle(m_shadeStyle));
}
