#include "actions/kywireframestyleaction.h"

#include "opengl/ky3dviewport.h"

// The tips are first set when the manager hands out the key.
KyWireframeStyleAction::KyWireframeStyleAction()
    : KyDrawStyleAction(Ky3DViewport::WIREFRAME, tr("Wireframe"),
                        tr("Sets the contents of the active viewport to be drawn in wire-frame mode."))
{
}

KyWireframeStyleAction::~KyWireframeStyleAction() = default;

QKeySequence KyWireframeStyleAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+3"), QKeySequence::PortableText);
}
