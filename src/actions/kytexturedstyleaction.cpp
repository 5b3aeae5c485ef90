#include "actions/kytexturedstyleaction.h"

#include "opengl/ky3dviewport.h"

// The tips are first set when the manager hands out the key.
KyTexturedStyleAction::KyTexturedStyleAction()
    : KyDrawStyleAction(Ky3DViewport::TEXTURED, tr("Textured"),
                        tr("Sets the contents of the active viewport to be drawn in texture shaded mode."))
{
}

KyTexturedStyleAction::~KyTexturedStyleAction() = default;

QKeySequence KyTexturedStyleAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+9"), QKeySequence::PortableText);
}
