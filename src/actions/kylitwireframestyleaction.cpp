#include "actions/kylitwireframestyleaction.h"

#include "opengl/ky3dviewport.h"

// The tips are first set when the manager hands out the key.
KyLitWireframeStyleAction::KyLitWireframeStyleAction()
    : KyDrawStyleAction(Ky3DViewport::LIT_WIREFRAME, tr("Lit Wireframe"),
                        tr("Sets the contents of the active viewport to be drawn in lit wire-frame mode."))
{
}

KyLitWireframeStyleAction::~KyLitWireframeStyleAction() = default;

QKeySequence KyLitWireframeStyleAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+4"), QKeySequence::PortableText);
}
