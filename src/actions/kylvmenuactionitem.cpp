/*
 * Keeps the class name apart from the text shown, so applying inserts by name whatever the column
 * says. A menu must be current on the stack by then, since current() is used without a null check.
 */
#include "actions/kylvmenuactionitem.h"

#include "actions/kyactionmenustack.h"
#include "actions/kyactionmenu.h"

struct KyLVMenuActionItem::Private
{
    QString name;
};

KyLVMenuActionItem::KyLVMenuActionItem(const QString& className, QTreeWidgetItem* parent)
    : KyLVMenuItem(parent, MenuActionType), d(std::make_unique<Private>())
{
    d->name = className;
    setText(0, actionMenuText(className));
}

KyLVMenuActionItem::~KyLVMenuActionItem() = default;

QString KyLVMenuActionItem::getActionName() const
{
    return d->name;
}

void KyLVMenuActionItem::apply()
{
    KyActionMenuStack::current()->insertAction(d->name);
    applyNext();
}
