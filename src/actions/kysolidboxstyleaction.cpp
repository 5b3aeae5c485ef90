#include "actions/kysolidboxstyleaction.h"

#include "opengl/ky3dviewport.h"

// The tips are first set when the manager hands out the key.
KySolidBoxStyleAction::KySolidBoxStyleAction()
    : KyDrawStyleAction(Ky3DViewport::SOLID_BOX, tr("Solid Bounding Box"),
                        tr("Sets the contents of the active viewport to be drawn in solid shaded bounding box mode."))
{
}

KySolidBoxStyleAction::~KySolidBoxStyleAction() = default;

QKeySequence KySolidBoxStyleAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+2"), QKeySequence::PortableText);
}
