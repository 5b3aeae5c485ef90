/*
 * Holds one menu entry as a type and a name, with a sub-menu where the type calls for one. The
 * owning KyActionMenu asks it to add itself to a popup, which resolves the name through the
 * manager at that moment, or to write itself as an element that KyActionMenu::insertDomElem can
 * read. The public accessors check the type and warn; the private ones serve the menu without
 * checks.
 */
#include "actions/kyactionmenuitem.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmgr.h"
#include "base/kyscriptownership.h"

#include <QtWidgets/QMenu>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

struct KyActionMenuItem::Private
{
    Type type = Separator;
    // Depends on the type: class name of an action, unique name of a custom action, label of a
    // sub-menu; unused for a separator.
    QString name;
    // Owned and deleted with the item. Null for the other types, and for a sub-menu item that has
    // not been given its menu.
    KyActionMenu* subMenu = nullptr;
};

KyActionMenuItem::KyActionMenuItem(Type type)
    : d(std::make_unique<Private>())
{
    d->type = type;
    // Menus own their items, also when a script holds one.
    KyScriptOwnership::keep(this);
}

KyActionMenuItem::KyActionMenuItem(const KyActionMenuItem& other)
    : QObject(), d(std::make_unique<Private>())
{
    d->type = other.d->type;
    d->name = other.d->name;
    // The menu's copy constructor copies its items in turn, so the two constructors call each
    // other down to the deepest sub-menu.
    if (other.d->subMenu)
        d->subMenu = new KyActionMenu(*other.d->subMenu);
    KyScriptOwnership::keep(this);
}

KyActionMenuItem::~KyActionMenuItem()
{
    delete d->subMenu;
}

void KyActionMenuItem::setAction(const QString& name)
{
    // One setter serves both kinds of action. For a sub-menu the name is the label, which must go
    // through setSubMenuLabel.
    if (d->type != Action && d->type != CustomAction) {
        qWarning("Wrong type of item in call to KyActionMenuItem::setActionClass()");
        return;
    }
    d->name = name;
}

QString KyActionMenuItem::getAction() const
{
    if (d->type != Action && d->type != CustomAction) {
        qWarning("Wrong type of item in call to KyActionMenuItem::getActionClass()");
        return QString();
    }
    return d->name;
}

void KyActionMenuItem::setSubMenuLabel(const QString& label)
{
    if (d->type != SubMenu) {
        qWarning("Wrong type of item in call to KyActionMenuItem::setSubMenuLabel()");
        return;
    }
    d->name = label;
}

QString KyActionMenuItem::getSubMenuLabel() const
{
    if (d->type != SubMenu) {
        qWarning("Wrong type of item in call to KyActionMenuItem::getSubMenuLabel()");
        return QString();
    }
    return d->name;
}

void KyActionMenuItem::setSubMenu(KyActionMenu* menu)
{
    if (d->type != SubMenu) {
        qWarning("Wrong type of item in call to KyActionMenuItem::setSubMenu()");
        return;
    }
    // A menu that holds this item, at any depth, would come to lie inside itself. It is refused
    // and stays with the caller.
    if (menu && menu->holdsItem(this)) {
        qWarning("Illegal menu hierarchy in KyActionMenuItem::setSubMenu()");
        return;
    }
    setSubMenuPtr(menu);
}

KyActionMenu* KyActionMenuItem::getSubMenu() const
{
    if (d->type != SubMenu) {
        qWarning("Wrong type of item in call to KyActionMenuItem::getSubMenu()");
        return nullptr;
    }
    return d->subMenu;
}

KyActionMenuItem::Type KyActionMenuItem::type() const
{
    return d->type;
}

int KyActionMenuItem::typeAsInt() const
{
    return int(d->type);
}

void KyActionMenuItem::saveItem(QDomDocument& doc, QDomElement& parent) const
{
    QDomElement elem;
    switch (d->type) {
    case Separator:
        elem = doc.createElement(QStringLiteral("Separator"));
        break;
    case Action:
        elem = doc.createElement(QStringLiteral("Action"));
        elem.setAttribute(QStringLiteral("Class"), d->name);
        break;
    case CustomAction:
        elem = doc.createElement(QStringLiteral("CustomAction"));
        elem.setAttribute(QStringLiteral("Name"), d->name);
        break;
    case SubMenu:
        // Without a menu there is nothing to write, so the item leaves no element and is gone when
        // the file is read again.
        if (!d->subMenu)
            return;
        elem = doc.createElement(QStringLiteral("SubMenu"));
        elem.setAttribute(QStringLiteral("Label"), d->name);
        // Adds the Type attribute and the child elements; a sub-menu inside comes back to saveItem
        // for its own element.
        d->subMenu->saveMenu(doc, elem);
        break;
    }
    parent.appendChild(elem);
}

KyActionMenu* KyActionMenuItem::subMenuPtr() const
{
    return d->subMenu;
}

void KyActionMenuItem::setSubMenuPtr(KyActionMenu* menu)
{
    // The former menu is only forgotten here; whoever replaces one has to delete it.
    d->subMenu = menu;
    KyScriptOwnership::take(menu);
}

QString KyActionMenuItem::name() const
{
    return d->name;
}

void KyActionMenuItem::setName(const QString& name)
{
    d->name = name;
}

void KyActionMenuItem::addTo(QMenu* popup, KyActionMgr* mgr) const
{
    switch (d->type) {
    case Separator:
        popup->addSeparator();
        break;
    case Action:
        // A name the manager does not know adds nothing to the popup, but the item stays in its
        // menu and is still saved.
        if (mgr)
            mgr->addActionToMenu(d->name, popup);
        break;
    case CustomAction:
        if (mgr)
            mgr->addCustomActionToMenu(d->name, popup);
        break;
    case SubMenu:
        if (d->subMenu && d->subMenu->getMenu()) {
            QMenu* sub = d->subMenu->getMenu();
            // The label is kept in the item, so the toolkit menu gets its title each time it is
            // added.
            sub->setTitle(d->name);
            popup->addMenu(sub);
        }
        break;
    }
}
