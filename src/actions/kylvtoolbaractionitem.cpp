/*
 * Inserts an action into the current toolbar by the class name it keeps. The text shown is fetched
 * once, when the row is made, and plays no part in applying.
 */
#include "actions/kylvtoolbaractionitem.h"

#include "actions/kyactionbarstack.h"
#include "interface/kytoolbar.h"

struct KyLVToolbarActionItem::Private
{
    QString name;
};

KyLVToolbarActionItem::KyLVToolbarActionItem(const QString& className, QTreeWidgetItem* parent)
    : KyLVMenuItem(parent, ToolbarActionType), d(std::make_unique<Private>())
{
    d->name = className;
    setText(0, actionMenuText(className));
}

KyLVToolbarActionItem::~KyLVToolbarActionItem() = default;

QString KyLVToolbarActionItem::getActionName() const
{
    return d->name;
}

void KyLVToolbarActionItem::apply()
{
    KyActionBarStack::current()->insertAction(d->name);
    applyNext();
}
