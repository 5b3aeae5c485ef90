#include "actions/kywireshadedstyleaction.h"

#include "opengl/ky3dviewport.h"

// The tips are first set when the manager hands out the key.
KyWireShadedStyleAction::KyWireShadedStyleAction()
    : KyDrawStyleAction(Ky3DViewport::WIRE_SHADED, tr("Wire Shaded"),
                        tr("Sets the contents of the active viewport to be drawn in solid shaded with wire-frame mode."))
{
}

KyWireShadedStyleAction::~KyWireShadedStyleAction() = default;

QKeySequence KyWireShadedStyleAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+6"), QKeySequence::PortableText);
}
