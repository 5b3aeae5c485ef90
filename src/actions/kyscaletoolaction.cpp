/*
 * Binds the shared view tool action to the class name KyScaleTool, with Alt+Shift+S as its default
 * key.
 */
#include "actions/kyscaletoolaction.h"

KyScaleToolAction::KyScaleToolAction()
    : KyInternalViewToolAction("KyScaleTool")
{
    updateAccelTips();
}

KyScaleToolAction::~KyScaleToolAction() = default;

QKeySequence KyScaleToolAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Alt+Shift+S"), QKeySequence::PortableText);
}
