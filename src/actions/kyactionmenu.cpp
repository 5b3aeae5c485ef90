/*
 * Keeps an ordered list of items and turns it into a toolkit menu or, for the main menu, into the
 * sub-menus of the menu bar. Insertions and removals by callers end in markChanged, which flags
 * the list and keeps at most one event posted; that event, or a popup about to show, leads to
 * rebuild, where the items add themselves. A menu owns its items and these own their sub-menus, so
 * deleting, searching and saving run down the tree. Insertions that would close a loop are
 * refused, which keeps those recursions finite.
 */
#include "actions/kyactionmenu.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenuevent.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "actions/kypaneaction.h"
#include "base/kyapp.h"
#include "base/kyscriptownership.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMap>
#include <QtGui/QCursor>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

struct KyActionMenu::Private
{
    // Starts true, so a first show fills the popup even when no rebuild event has been delivered
    // yet.
    bool changed = true;
    MenuType type = Custom;
    // Stays null in the main menu; rebuild and exec tell the main menu from the others by this.
    QMenu* popup = nullptr;
    // Set only by the main menu's constructor. The other menus ask KyActionMgr::instance() at each
    // use.
    KyActionMgr* bar = nullptr;
    QList<KyActionMenuItem*> items;
    // The event posted and not yet delivered, or null. Qt's event queue owns it, so it must not be
    // deleted here.
    KyActionMenuEvent* pending = nullptr;
};

KyActionMenu::KyActionMenu()
    : KyActionMenu(Custom)
{
}

KyActionMenu::KyActionMenu(MenuType type)
    : d(std::make_unique<Private>())
{
    d->type = type;
    setUp();
}

KyActionMenu::KyActionMenu(const KyActionMenu& other)
    : QObject(), d(std::make_unique<Private>())
{
    // Each copied item brings a deep copy of its sub-menu. The type is not taken over: the copy of
    // a Pane menu is an editable list of the actions it held at that moment.
    for (const KyActionMenuItem* item : std::as_const(other.d->items))
        d->items.append(new KyActionMenuItem(*item));
    setUp();
}

KyActionMenu::KyActionMenu(KyActionMgr* bar)
    : d(std::make_unique<Private>())
{
    // setUp is not called here, because it would create a popup and rebuild would then fill that
    // popup instead of the bar.
    d->bar = bar;
    KyScriptOwnership::keep(this);
    connect(bar, &KyActionMgr::customActionRemoved, this, &KyActionMenu::removeCustomAction);
}

void KyActionMenu::setUp()
{
    // The bar, a pane, a view tool or a parent menu owns every menu, also when a script holds it.
    KyScriptOwnership::keep(this);
    d->popup = KyScriptOwnership::kept(new QMenu);
    connect(d->popup, &QMenu::aboutToShow, this, &KyActionMenu::checkForUpdates);
    // Each menu listens for itself, at whatever depth, so removeCustomAction need not descend into
    // sub-menus.
    if (KyActionMgr* mgr = getActionMgr())
        connect(mgr, &KyActionMgr::customActionRemoved, this, &KyActionMenu::removeCustomAction);
    if (d->type == Pane)
        fillPaneMenu();
}

KyActionMenu::~KyActionMenu()
{
    // The items take their sub-menus with them. The popup was created without a parent, so no
    // parent deletes it; in the main menu it is null and the delete does nothing.
    qDeleteAll(d->items);
    delete d->popup;
}

KyActionMgr* KyActionMenu::getActionMgr() const
{
    return d->bar ? d->bar : KyActionMgr::instance();
}

KyActionMenu::MenuType KyActionMenu::getMenuType() const
{
    return d->type;
}

bool KyActionMenu::isLocked() const
{
    return d->type != Custom;
}

void KyActionMenu::fillPaneMenu()
{
    KyActionMgr* mgr = getActionMgr();
    if (!mgr)
        return;
    // The lower-case text as key makes the map's order the menu's order, whatever the case of the
    // labels. Texts that differ only in case share one key, and the later action replaces the
    // earlier.
    QMap<QString, QString> byLabel;
    for (int i = 0; i < mgr->getNumActions(); ++i) {
        KyAction* action = mgr->getAction(i);
        if (action->inherits("KyPaneAction"))
            byLabel.insert(action->text().toLower(), QString::fromLatin1(action->metaObject()->className()));
    }
    for (auto it = byLabel.cbegin(); it != byLabel.cend(); ++it) {
        // Appended straight to the list, since insertAction refuses a locked menu and a Pane menu
        // is locked.
        auto* item = new KyActionMenuItem(KyActionMenuItem::Action);
        item->setAction(it.value());
        d->items.append(item);
    }
    markChanged();
}

void KyActionMenu::markChanged()
{
    // Set before the early return, so a menu for which no event is posted is still rebuilt when
    // its popup shows.
    d->changed = true;
    emit itemListChanged();
    // Three insertions in a row emit itemListChanged three times but post one event: the second
    // and third find it pending. Nothing is posted while the application closes.
    if (d->pending || (kyApp && kyApp->isClosing()))
        return;
    d->pending = new KyActionMenuEvent;
    QCoreApplication::postEvent(this, d->pending);
}

bool KyActionMenu::event(QEvent* event)
{
    if (event->type() == QEvent::Type(KyActionMenuEvent::Type)) {
        // Qt deletes the event after delivery, so the pointer is dropped first. A change made
        // during the rebuild then posts a new event instead of relying on this one.
        d->pending = nullptr;
        rebuild();
        event->accept();
        return true;
    }
    return QObject::event(event);
}

void KyActionMenu::rebuild()
{
    // Cleared before the items are added, so that a change made meanwhile marks the menu out of
    // date again.
    d->changed = false;
    if (d->popup) {
        buildMenu(d->popup);
    } else if (d->bar) {
        d->bar->clear();
        for (const KyActionMenuItem* item : std::as_const(d->items)) {
            // The bar takes sub-menus only. Other items at the top level of the main menu stay in
            // the list and are saved, but do not appear.
            if (item->type() != KyActionMenuItem::SubMenu || !item->subMenuPtr() || !item->subMenuPtr()->getMenu())
                continue;
            QMenu* sub = item->subMenuPtr()->getMenu();
            // The label belongs to the item, not to the sub-menu, so the title is set again at
            // each rebuild.
            sub->setTitle(item->name());
            d->bar->addMenu(sub);
        }
    } else {
        qWarning("No menu or manager in KyActionMenu::finishEdit()");
    }
}

void KyActionMenu::buildMenu(QMenu* popup)
{
    // QMenu::clear deletes the separators, which the popup owns, but not the entries of sub-menus,
    // which belong to the sub-menus themselves.
    popup->clear();
    KyActionMgr* mgr = getActionMgr();
    for (const KyActionMenuItem* item : std::as_const(d->items))
        item->addTo(popup, mgr);
}

void KyActionMenu::checkForUpdates()
{
    if (d->changed)
        rebuild();
}

void KyActionMenu::removeCustomAction(const QString& name)
{
    // Runs backwards so that a removal does not shift the entries still to be visited. Several
    // items may name the same action, and all of them go, in a locked menu too.
    for (qsizetype i = d->items.size() - 1; i >= 0; --i) {
        KyActionMenuItem* item = d->items.at(i);
        if (item->type() == KyActionMenuItem::CustomAction && item->name() == name) {
            d->items.removeAt(i);
            delete item;
        }
    }
}

bool KyActionMenu::holdsMenu(const KyActionMenu* menu) const
{
    // A menu counts as holding itself, which is what makes the insert methods refuse a menu put
    // directly into itself.
    if (menu == this)
        return true;
    for (const KyActionMenuItem* item : std::as_const(d->items)) {
        if (item->subMenuPtr() && item->subMenuPtr()->holdsMenu(menu))
            return true;
    }
    return false;
}

bool KyActionMenu::holdsItem(const KyActionMenuItem* wanted) const
{
    for (const KyActionMenuItem* item : std::as_const(d->items)) {
        if (item == wanted || (item->subMenuPtr() && item->subMenuPtr()->holdsItem(wanted)))
            return true;
    }
    return false;
}

void KyActionMenu::doInsert(KyActionMenuItem* item, int at)
{
    // With three items, position 3 inserts behind the last one, and -1 or 7 appends. There is no
    // lock check here; the callers make it.
    if (at < 0 || at > d->items.size())
        d->items.append(item);
    else
        d->items.insert(at, item);
    KyScriptOwnership::take(item);
    markChanged();
}

void KyActionMenu::clear()
{
    if (isLocked())
        return;
    qDeleteAll(d->items);
    d->items.clear();
    markChanged();
}

void KyActionMenu::insertItem(KyActionMenuItem* item, int at)
{
    if (isLocked() || !item)
        return;
    // If A holds B, inserting an item with A into B would make the tree endless, and deleting or
    // searching it would not end. A refused item is not deleted and stays with the caller.
    if (item->subMenuPtr() && item->subMenuPtr()->holdsMenu(this)) {
        qWarning("Illegal menu hierarchy in KyActionMenu::insertItem()");
        return;
    }
    // The same item in two places of the tree would be deleted twice.
    if (holdsItem(item))
        return;
    doInsert(item, at);
}

void KyActionMenu::removeItem(KyActionMenuItem* item)
{
    if (isLocked())
        return;
    if (!item) {
        qWarning("Null pointer passes to KyActionMenu::removeItem()");
        return;
    }
    // Looks at this menu's own items only; an item of a sub-menu has to be removed through that
    // sub-menu.
    const qsizetype index = d->items.indexOf(item);
    if (index < 0) {
        qWarning("Item could not be found in KyActionMenu::removeItem()");
        return;
    }
    // Out of the list before it is deleted, so that the receivers of itemListChanged do not meet a
    // dead item.
    d->items.removeAt(index);
    delete item;
    markChanged();
}

void KyActionMenu::insertAction(const QString& className, int at)
{
    if (isLocked())
        return;
    auto* item = new KyActionMenuItem(KyActionMenuItem::Action);
    item->setName(className);
    doInsert(item, at);
}

void KyActionMenu::insertCustomAction(const QString& name, int at)
{
    if (isLocked())
        return;
    auto* item = new KyActionMenuItem(KyActionMenuItem::CustomAction);
    item->setName(name);
    doInsert(item, at);
}

void KyActionMenu::insertMenu(const QString& label, KyActionMenu* menu, int at)
{
    if (isLocked())
        return;
    // A null menu passes and gives an item that shows and saves nothing until a menu is set. On
    // refusal the caller keeps the menu.
    if (menu && menu->holdsMenu(this)) {
        qWarning("Illegal menu hierarchy in KyActionMenu::insertMenu()");
        return;
    }
    auto* item = new KyActionMenuItem(KyActionMenuItem::SubMenu);
    item->setName(label);
    item->setSubMenuPtr(menu);
    doInsert(item, at);
}

void KyActionMenu::insertSeparator(int at)
{
    if (isLocked())
        return;
    doInsert(new KyActionMenuItem(KyActionMenuItem::Separator), at);
}

void KyActionMenu::insertDomElem(const QDomElement& elem, int at)
{
    // Checked before anything is created, because insertMenu on a locked menu would return without
    // taking the sub-menu made below.
    if (isLocked())
        return;
    const QString tag = elem.tagName();
    if (tag == QLatin1String("Separator")) {
        insertSeparator(at);
    } else if (tag == QLatin1String("Action")) {
        insertAction(elem.attribute(QStringLiteral("Class")), at);
    } else if (tag == QLatin1String("CustomAction")) {
        insertCustomAction(elem.attribute(QStringLiteral("Name")), at);
    } else if (tag == QLatin1String("SubMenu")) {
        const QString label = elem.attribute(QStringLiteral("Label"));
        if (elem.attribute(QStringLiteral("Type")) == QLatin1String("Pane")) {
            insertMenu(label, new KyActionMenu(Pane), at);
        } else {
            auto* sub = new KyActionMenu(Custom);
            // The sub-menu is filled while still detached, so this menu announces one change for
            // the whole sub-tree. A Type other than Pane, or none, gives a Custom menu.
            for (QDomElement child = elem.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
                sub->insertDomElem(child);
            insertMenu(label, sub, at);
        }
    } else {
        markChanged();
    }
}

KyActionMenu* KyActionMenu::findSubMenu(const QString& label) const
{
    for (const KyActionMenuItem* item : std::as_const(d->items)) {
        // Searches this level only and gives the first match. The comparison is exact, including
        // case.
        if (item->type() == KyActionMenuItem::SubMenu && item->name() == label)
            return item->subMenuPtr();
    }
    return nullptr;
}

KyActionMenu* KyActionMenu::getSubMenu(const QString& label)
{
    if (KyActionMenu* found = findSubMenu(label))
        return found;
    auto* menu = new KyActionMenu(Custom);
    if (!isLocked())
        insertMenu(label, menu);
    return menu;
}

void KyActionMenu::simplifySeparators()
{
    qsizetype i = 0;
    while (i < d->items.size()) {
        if (d->items.at(i)->type() != KyActionMenuItem::Separator) {
            ++i;
            continue;
        }
        // Finds the end of the run: next is the first index behind it that holds no separator, or
        // the count of items.
        qsizetype next = i + 1;
        while (next < d->items.size() && d->items.at(next)->type() == KyActionMenuItem::Separator)
            ++next;
        const bool run = next > i + 1;
        const bool atEnd = next == d->items.size();
        // A run of separators at the end goes whole; elsewhere one of it stays.
        const qsizetype keep = run && atEnd ? i : i + 1;
        // For action, separator, separator, action the run is 1 to 2 and keep is 2, so index 2
        // goes. Without the last action keep is 1 and both separators go. A single separator at
        // the end stays.
        for (qsizetype k = next - 1; k >= keep; --k) {
            delete d->items.takeAt(k);
            markChanged();
        }
        // After the deletions, index keep holds the entry that ended the run, known to be no
        // separator, so the search goes on behind it.
        i = keep + 1;
    }
}

bool KyActionMenu::hasItems() const
{
    return !d->items.isEmpty();
}

int KyActionMenu::getNumItems() const
{
    return int(d->items.size());
}

KyActionMenuItem* KyActionMenu::getItem(int which) const
{
    return which >= 0 && which < d->items.size() ? d->items.at(which) : nullptr;
}

QList<KyActionMenuItem*> KyActionMenu::itemListIterator() const
{
    return d->items;
}

QVariantList KyActionMenu::getItemList() const
{
    QVariantList list;
    for (KyActionMenuItem* item : std::as_const(d->items))
        list.append(QVariant::fromValue<QObject*>(item));
    return list;
}

void KyActionMenu::exec()
{
    exec(QCursor::pos());
}

void KyActionMenu::exec(const QPoint& pos)
{
    // The main menu has no popup of its own to open.
    if (!d->popup) {
        qDebug("KyActionMenu::exec() called on main menu");
        return;
    }
    d->popup->exec(pos);
}

QMenu* KyActionMenu::getMenu() const
{
    return d->popup;
}

void KyActionMenu::saveMenu(QDomDocument& doc, QDomElement& elem) const
{
    // A Pane menu stores its type alone, since the constructor fills it again from the actions
    // registered at that time.
    if (d->type == Pane) {
        elem.setAttribute(QStringLiteral("Type"), QStringLiteral("Pane"));
        return;
    }
    elem.setAttribute(QStringLiteral("Type"), QStringLiteral("Custom"));
    for (const KyActionMenuItem* item : std::as_const(d->items))
        item->saveItem(doc, elem);
}
