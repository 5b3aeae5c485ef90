#include "actions/kysmoothshadedstyleaction.h"

#include "opengl/ky3dviewport.h"

// The tips are first set when the manager hands out the key.
KySmoothShadedStyleAction::KySmoothShadedStyleAction()
    : KyDrawStyleAction(Ky3DViewport::SMOOTH_SHADED, tr("Smooth Shaded"),
                        tr("Sets the contents of the active viewport to be drawn in solid shaded mode."))
{
}

KySmoothShadedStyleAction::~KySmoothShadedStyleAction() = default;

QKeySequence KySmoothShadedStyleAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+7"), QKeySequence::PortableText);
}
