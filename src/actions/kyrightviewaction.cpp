/*
 * Supplies the view index and the default key of the right view, while KyViewCameraAction does the
 * switching.
 */
#include "actions/kyrightviewaction.h"

KyRightViewAction::KyRightViewAction()
    : KyViewCameraAction(tr("Right View"), tr("Activate the Right view camera"))
{
    updateAccelTips();
}

KyRightViewAction::~KyRightViewAction() = default;

QKeySequence KyRightViewAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Left"), QKeySequence::PortableText);
}

int KyRightViewAction::getViewIndex() const
{
    // The index has to match the numbering KyViewCameraAction works with.
    return 3;
}
