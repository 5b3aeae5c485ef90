#include "actions/kywireboxstyleaction.h"

#include "opengl/ky3dviewport.h"

// The tips are first set when the manager hands out the key.
KyWireBoxStyleAction::KyWireBoxStyleAction()
    : KyDrawStyleAction(Ky3DViewport::WIRE_BOX, tr("Wire Bounding Box"),
                        tr("Sets the contents of the active viewport to be drawn in wire-frame bounding box mode."))
{
}

KyWireBoxStyleAction::~KyWireBoxStyleAction() = default;

QKeySequence KyWireBoxStyleAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+1"), QKeySequence::PortableText);
}
