/*
 * Sets the shared group, menu and toolbar for actions that create items, leaving texts and the
 * creation itself to derived classes.
 */
#include "actions/kycreateitemaction.h"

KyCreateItemAction::KyCreateItemAction(const QString& text, const QString& description)
    : KyAction(text, description)
{
}

KyCreateItemAction::~KyCreateItemAction() = default;

QString KyCreateItemAction::getActionGroup() const
{
    return tr("Create");
}

QString KyCreateItemAction::getDefaultMenuPath() const
{
    return tr("&Create");
}

QString KyCreateItemAction::getDefaultToolBar() const
{
    return tr("Create");
}
