/*
 * Shows an action of a layout and turns it back into a layout entry on applying; the layout is
 * found through KyLVActivityItem, whose row sets it while its children apply.
 */
#include "actions/kylvactivityactionitem.h"

#include "actions/kylvactivityitem.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kypanelayout.h"

struct KyLVActivityActionItem::Private
{
    QString name;
};

KyLVActivityActionItem::KyLVActivityActionItem(const QString& className, QTreeWidgetItem* parent)
    : KyLVCustomItem(parent, ActivityActionType), d(std::make_unique<Private>())
{
    d->name = className;
    setFlags(flags() | Qt::ItemIsDragEnabled);
    // Empty when the action manager does not know the class; the entry still applies, since it
    // goes by the kept name.
    setText(0, actionMenuText(className));
}

KyLVActivityActionItem::~KyLVActivityActionItem() = default;

QString KyLVActivityActionItem::getActionName() const
{
    return d->name;
}

void KyLVActivityActionItem::apply()
{
    if (KyPaneLayout* layout = KyLVActivityItem::getCurrentLayout()) {
        auto* entry = new KyActivityActionItem(KyActivityActionItem::Action);
        entry->setAction(d->name);
        layout->addActivityActionItem(entry);
    }
    applyNext();
}
