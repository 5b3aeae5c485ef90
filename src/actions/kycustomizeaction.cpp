#include "actions/kycustomizeaction.h"

KyCustomizeAction::KyCustomizeAction()
    : KyInternalAction(tr("&Customize..."), tr("Customize the Menus and Toolbars"))
{
    updateAccelTips();
}

KyCustomizeAction::~KyCustomizeAction() = default;

QString KyCustomizeAction::getActionGroup() const
{
    return tr("Edit");
}

QKeySequence KyCustomizeAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("F3"), QKeySequence::PortableText);
}
