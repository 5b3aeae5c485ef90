/*
 * Hands the tool's class name to the base action and offers Alt+Shift+T as the default key.
 */
#include "actions/kytranslatetoolaction.h"

KyTranslateToolAction::KyTranslateToolAction()
    : KyInternalViewToolAction("KyTranslateTool")
{
    updateAccelTips();
}

KyTranslateToolAction::~KyTranslateToolAction() = default;

QKeySequence KyTranslateToolAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Alt+Shift+T"), QKeySequence::PortableText);
}
