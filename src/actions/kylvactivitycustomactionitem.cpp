/*
 * Shows a custom action of a layout by its menu text but keeps its name, from which applying makes
 * a new entry for the current layout.
 */
#include "actions/kylvactivitycustomactionitem.h"

#include "actions/kylvactivityitem.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kypanelayout.h"

struct KyLVActivityCustomActionItem::Private
{
    QString name;
};

KyLVActivityCustomActionItem::KyLVActivityCustomActionItem(const QString& name, QTreeWidgetItem* parent)
    : KyLVCustomItem(parent, ActivityCustomActionType), d(std::make_unique<Private>())
{
    d->name = name;
    setFlags(flags() | Qt::ItemIsDragEnabled);
    setText(0, customActionMenuText(name));
}

KyLVActivityCustomActionItem::~KyLVActivityCustomActionItem() = default;

QString KyLVActivityCustomActionItem::getCustomActionName() const
{
    return d->name;
}

void KyLVActivityCustomActionItem::apply()
{
    if (KyPaneLayout* layout = KyLVActivityItem::getCurrentLayout()) {
        auto* entry = new KyActivityActionItem(KyActivityActionItem::CustomAction);
        entry->setAction(d->name);
        layout->addActivityActionItem(entry);
    }
    // Outside the test, so that the siblings below still apply when no layout is current.
    applyNext();
}
