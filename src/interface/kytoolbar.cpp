#include "interface/kytoolbar.h"

#include "actions/kyactionmgr.h"

#include <QtCore/QCoreApplication>

namespace {

// Posted to the toolbar so that a run of insertions rebuilds it once.
const QEvent::Type kyToolBarRebuildEvent = QEvent::Type(QEvent::User + 311);

} // namespace

struct KyToolBar::Private
{
    QList<KyToolBarItem> items;
    bool pending = false;
};

KyToolBar::KyToolBar(const QString& label, QWidget* parent)
    : QToolBar(label, parent), d(std::make_unique<Private>())
{
    setObjectName(label);
}

KyToolBar::~KyToolBar() = default;

const QList<KyToolBarItem>& KyToolBar::itemListIterator() const
{
    return d->items;
}

int KyToolBar::getNumItems() const
{
    return int(d->items.size());
}

void KyToolBar::clear()
{
    d->items.clear();
    QToolBar::clear();
}

void KyToolBar::insertAction(const QString& className, int index)
{
    insert(KyToolBarItem(KyToolBarItem::Action, className), index);
}

void KyToolBar::insertCustomAction(const QString& name, int index)
{
    insert(KyToolBarItem(KyToolBarItem::CustomAction, name), index);
}

void KyToolBar::insertSeparator(int index)
{
    insert(KyToolBarItem(KyToolBarItem::Separator), index);
}

void KyToolBar::insert(const KyToolBarItem& item, int index)
{
    if (index < 0 || index > d->items.size())
        d->items.append(item);
    else
        d->items.insert(index, item);
    if (!d->pending) {
        d->pending = true;
        QCoreApplication::postEvent(this, new QEvent(kyToolBarRebuildEvent));
    }
}

bool KyToolBar::event(QEvent* event)
{
    if (event->type() == kyToolBarRebuildEvent) {
        d->pending = false;
        rebuild();
        return true;
    }
    return QToolBar::event(event);
}

void KyToolBar::rebuild()
{
    QToolBar::clear();
    KyActionMgr* mgr = KyActionMgr::instance();
    for (const KyToolBarItem& item : std::as_const(d->items)) {
        switch (item.type()) {
        case KyToolBarItem::Separator:
            addSeparator();
            break;
        case KyToolBarItem::Action:
            if (mgr)
                mgr->addActionToToolBar(item.getAction(), this);
            break;
        case KyToolBarItem::CustomAction:
            if (mgr)
                mgr->addCustomActionToToolBar(item.getAction(), this);
            break;
        }
    }
}
