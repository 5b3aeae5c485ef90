#include "interface/kymenu.h"

#include "actions/kyaction.h"
#include "base/kyscriptownership.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QCursor>

#include <new>
#include <vector>

struct KyMenu::Private
{
    bool empty = true;
    int nextId = 1000;
    int chosen = -1;
    bool running = false;
    // Entry 0 is the menu itself, then the sub-menus in the order they were made.
    std::vector<QMenu*> menus;
    // The entries that answer with an id; a sub-menu's own entry is not among them. Actions are
    // shared with other menus and tool bars, so their ids are kept here, not in the actions.
    QHash<const QAction*, int> ids;
    std::vector<QMetaObject::Connection> forgets;
};

KyMenu::KyMenu()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->menus.push_back(this);
    // Its makers keep it (on the stack, mostly) while listeners and scripts fill it.
    KyScriptOwnership::keep(this);
    connect(this, &QMenu::triggered, this, &KyMenu::entryTriggered);
}

// The sub-menus are children of this menu and go with it; the entries it owns no longer report
// to a record that is gone.
KyMenu::~KyMenu()
{
    for (const QMetaObject::Connection& forget : d->forgets)
        disconnect(forget);
}

QMenu* KyMenu::menuAt(int menu, const char* warning) const
{
    if (menu < 0)
        menu = 0;
    if (menu >= int(d->menus.size())) {
        qWarning("%s", warning);
        return nullptr;
    }
    return d->menus[size_t(menu)];
}

int KyMenu::addEntry(QAction* entry, QMenu* target)
{
    const int id = d->nextId++;
    d->ids.insert(entry, id);
    // The entries the menu owns also carry their ids, for listeners that read the entries.
    if (entry->parent() == this)
        entry->setData(id);
    target->addAction(entry);
    d->empty = false;
    // An action deleted while the menu lives no longer answers.
    d->forgets.push_back(connect(entry, &QObject::destroyed, this, [this, entry]() { d->ids.remove(entry); }));
    return id;
}

int KyMenu::addItem(const QString& item, int menu)
{
    QMenu* target = menuAt(menu, "Menu id out of range in KyMenu::addItem()");
    if (!target)
        return 0;
    return addEntry(new QAction(item, this), target);
}

int KyMenu::addItem(const QString& item, const QObject* receiver, const char* member, int menu)
{
    QMenu* target = menuAt(menu, "Menu id out of range in KyMenu::addItem()");
    if (!target)
        return 0;
    auto* entry = new QAction(item, this);
    if (receiver && member)
        connect(entry, SIGNAL(triggered()), receiver, member);
    return addEntry(entry, target);
}

int KyMenu::addItem(const QString& item, QObject* receiver, const char* member, int menu)
{
    return addItem(item, static_cast<const QObject*>(receiver), member, menu);
}

int KyMenu::addItem(const QString& item, QObject* receiver, const QString& member, int menu)
{
    // A script names the member as it reads: a name, or a signature, without the code that
    // SLOT() puts in front.
    QByteArray signature = member.trimmed().toLatin1();
    if (!signature.isEmpty() && signature.at(0) >= '0' && signature.at(0) <= '9')
        signature.remove(0, 1);
    if (!signature.isEmpty() && !signature.contains('('))
        signature += "()";
    if (receiver && !signature.isEmpty()) {
        const QByteArray normalized = QMetaObject::normalizedSignature(signature.constData());
        const QMetaObject* meta = receiver->metaObject();
        if (meta->indexOfSlot(normalized.constData()) < 0 && meta->indexOfSignal(normalized.constData()) < 0) {
            qWarning("No member %s in KyMenu::addItem()", normalized.constData());
            return addItem(item, menu);
        }
        const char code = meta->indexOfSlot(normalized.constData()) >= 0 ? '1' : '2';
        return addItem(item, static_cast<const QObject*>(receiver), (code + normalized).constData(), menu);
    }
    return addItem(item, menu);
}

int KyMenu::addAction(KyAction* action, int menu)
{
    QMenu* target = menuAt(menu, "Menu id out of range in KyMenu::addItem()");
    if (!target || !action)
        return 0;
    return addEntry(action, target);
}

int KyMenu::addSubMenu(const QString& label, int menu)
{
    QMenu* parentMenu = menuAt(menu, "Menu id out of range in KyMenu::addSubMenu()");
    if (!parentMenu)
        return 0;
    // A child of the root, so that its choices reach the root's triggered() whichever way they
    // are made.
    auto* sub = new (std::nothrow) QMenu(label, this);
    if (!sub)
        throw QStringLiteral("Out of Memory");
    d->menus.push_back(sub);
    parentMenu->addMenu(sub);
    return int(d->menus.size()) - 1;
}

void KyMenu::addSeparator(int menu)
{
    if (QMenu* target = menuAt(menu, "Menu id out of range in KyMenu::addSeparator()"))
        target->QMenu::addSeparator();
}

int KyMenu::exec()
{
    return exec(QCursor::pos());
}

int KyMenu::exec(const QPoint& pos)
{
    d->chosen = -1;
    d->running = true;
    QPointer<KyMenu> self(this);
    QMenu::exec(pos);
    if (!self)
        return -1;
    d->running = false;
    return d->chosen;
}

bool KyMenu::isEmpty() const
{
    return d->empty;
}

void KyMenu::entryTriggered(QAction* entry)
{
    const auto found = d->ids.constFind(entry);
    if (found == d->ids.cend())
        return;
    // A shared action triggered from a tool bar or another menu is no choice in this one.
    bool shown = d->running;
    for (const QMenu* menu : d->menus)
        shown = shown || menu->isVisible();
    if (!shown)
        return;
    selectItem(*found);
    // A choice made other than by the pointer or keys still ends the run.
    if (d->running)
        close();
}

void KyMenu::selectItem(int id)
{
    d->chosen = id;
    emit activated(id);
}
