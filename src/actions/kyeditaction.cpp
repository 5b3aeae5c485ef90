/*
 * Gives the scene commands derived from it a common action group and default menu.
 */
#include "actions/kyeditaction.h"

KyEditAction::KyEditAction(const QString& text, const QString& description)
    : KyAction(text, description)
{
}

KyEditAction::~KyEditAction() = default;

QString KyEditAction::getActionGroup() const
{
    return tr("Edit");
}

QString KyEditAction::getDefaultMenuPath() const
{
    return tr("&Edit");
}
