/*
 * Supplies the texts, default key and view index of the left view; the rest of the command comes
 * from KyViewCameraAction.
 */
#include "actions/kyleftviewaction.h"

KyLeftViewAction::KyLeftViewAction()
    : KyViewCameraAction(tr("Left View"), tr("Activate the Left view camera"))
{
    updateAccelTips();
}

KyLeftViewAction::~KyLeftViewAction() = default;

QKeySequence KyLeftViewAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Right"), QKeySequence::PortableText);
}

int KyLeftViewAction::getViewIndex() const
{
    return 2;
}
