#include "actions/kyhiddenlinestyleaction.h"

#include "opengl/ky3dviewport.h"

// The tips are first set when the manager hands out the key.
KyHiddenLineStyleAction::KyHiddenLineStyleAction()
    : KyDrawStyleAction(Ky3DViewport::HIDDEN_LINE, tr("Hidden Line"),
                        tr("Sets the contents of the active viewport to be drawn in hidden line mode."))
{
}

KyHiddenLineStyleAction::~KyHiddenLineStyleAction() = default;

QKeySequence KyHiddenLineStyleAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+5"), QKeySequence::PortableText);
}
