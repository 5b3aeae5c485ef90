#include "interface/kypanelayout.h"

#include "base/kyscriptownership.h"
#include "interface/kyactivityactionitem.h"

struct KyPaneLayout::Private
{
    QString label;
    QString description;
    QList<KyActivityActionItem*> items;
};

KyPaneLayout::KyPaneLayout(const QString& label, const QString& description)
    : d(std::make_unique<Private>())
{
    // Shared by counted references, never by a parent: its holders keep it, also when a script holds it.
    KyScriptOwnership::keep(this);
    d->label = label;
    d->description = description;
}

KyPaneLayout::~KyPaneLayout()
{
    qDeleteAll(d->items);
}

QString KyPaneLayout::label() const
{
    return d->label;
}

void KyPaneLayout::setLabel(const QString& label)
{
    d->label = label;
    emit labelChanged(label);
}

QString KyPaneLayout::description() const
{
    return d->description;
}

void KyPaneLayout::setDescription(const QString& description)
{
    d->description = description;
}

QList<KyActivityActionItem*> KyPaneLayout::activityActionItemListIterator() const
{
    return d->items;
}

void KyPaneLayout::addActivityActionItem(KyActivityActionItem* item)
{
    if (!item)
        return;
    d->items.append(item);
    KyScriptOwnership::take(item);
    emit activityActionItemListChanged();
}

void KyPaneLayout::removeActivityActionItem(KyActivityActionItem* item)
{
    if (!d->items.removeOne(item))
        return;
    delete item;
    emit activityActionItemListChanged();
}

void KyPaneLayout::removeAllActions()
{
    qDeleteAll(std::exchange(d->items, {}));
}

int KyPaneLayout::getNumActivityActionItems() const
{
    return int(d->items.size());
}

KyActivityActionItem* KyPaneLayout::getActivityActionItem(int which) const
{
    if (which < 0 || which >= d->items.size()) {
        qWarning("Index out of range in KyPaneLayout::getActivityActionItem()");
        return nullptr;
    }
    return d->items.at(which);
}
