#include "actions/kywiretexturedstyleaction.h"

#include "opengl/ky3dviewport.h"

// The tips are first set when the manager hands out the key.
KyWireTexturedStyleAction::KyWireTexturedStyleAction()
    : KyDrawStyleAction(Ky3DViewport::WIRE_TEXTURED, tr("Wire Textured"),
                        tr("Sets the contents of the active viewport to be drawn in texture shaded with wire-frame mode."))
{
}

KyWireTexturedStyleAction::~KyWireTexturedStyleAction() = default;

QKeySequence KyWireTexturedStyleAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+8"), QKeySequence::PortableText);
}
