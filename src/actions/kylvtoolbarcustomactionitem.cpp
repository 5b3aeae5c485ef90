/*
 * Inserts a custom action into the current toolbar by the name it keeps. Unlike the menu list's
 * row, it does not read the action list, so an edit there not yet applied does not show here.
 */
#include "actions/kylvtoolbarcustomactionitem.h"

#include "actions/kyactionbarstack.h"
#include "interface/kytoolbar.h"

struct KyLVToolbarCustomActionItem::Private
{
    QString name;
};

KyLVToolbarCustomActionItem::KyLVToolbarCustomActionItem(const QString& name, QTreeWidgetItem* parent)
    : KyLVMenuItem(parent, ToolbarCustomActionType), d(std::make_unique<Private>())
{
    d->name = name;
    setText(0, customActionMenuText(name));
}

KyLVToolbarCustomActionItem::~KyLVToolbarCustomActionItem() = default;

QString KyLVToolbarCustomActionItem::getCustomActionName() const
{
    return d->name;
}

void KyLVToolbarCustomActionItem::apply()
{
    KyActionBarStack::current()->insertCustomAction(d->name);
    applyNext();
}
