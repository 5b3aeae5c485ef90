/*
 * Keeps a list of items as the toolbar's real content and derives the visible buttons from it.
 * Inserting an item changes only the list and posts one event; when that arrives, rebuild empties
 * the Qt toolbar and fills it again through the action manager. Several insertions in a row, as in
 * load, thus cost a single rebuild. Whether the bar counts as closed is tracked beside Qt's
 * visibility and saved with the items.
 */
#include "interface/kytoolbar.h"

#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "interface/kytoolbarevent.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

struct KyToolBar::Private
{
    QList<KyToolBarItem*> items;
    // The posted rebuild not yet arrived; Qt's queue owns it.
    KyToolBarEvent* pending = nullptr;
    bool closed = false;
};

KyToolBar::KyToolBar(const QString& label, QWidget* parent)
    : QToolBar(label, parent), d(std::make_unique<Private>())
{
    // The label doubles as the object name, which saveToolBar writes out as the bar's name.
    setObjectName(label);
    connect(this, &QToolBar::visibilityChanged, this, &KyToolBar::updateVisibility);
}

// The bar owns its items. A rebuild still pending needs no care, as Qt drops the posted events of
// a destroyed receiver.
KyToolBar::~KyToolBar()
{
    qDeleteAll(d->items);
}

// Refers to the live list, so inserting items or clearing the bar while iterating invalidates the
// caller's iterators.
const QList<KyToolBarItem*>& KyToolBar::itemListIterator() const
{
    return d->items;
}

void KyToolBar::saveToolBar(QDomDocument& doc, QDomElement& parent) const
{
    QDomElement bar = doc.createElement(QStringLiteral("ToolBar"));
    bar.setAttribute(QStringLiteral("Name"), objectName());
    bar.setAttribute(QStringLiteral("Enabled"), d->closed ? QStringLiteral("Off") : QStringLiteral("On"));
    parent.appendChild(bar);
    for (const KyToolBarItem* item : std::as_const(d->items))
        item->saveItem(doc, bar);
}

// Elements with other tags are skipped without a message.
void KyToolBar::insertDomElem(const QDomElement& elem, int where)
{
    const QString tag = elem.tagName();
    if (tag == QLatin1String("Separator"))
        insertSeparator(where);
    else if (tag == QLatin1String("Action"))
        insertAction(elem.attribute(QStringLiteral("Class")), where);
    else if (tag == QLatin1String("CustomAction"))
        insertCustomAction(elem.attribute(QStringLiteral("Name")), where);
}

// Appends to the items already present; it does not clear the bar first.
void KyToolBar::load(const QDomElement& elem)
{
    for (QDomElement child = elem.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        insertDomElem(child, -1);
    // Only an explicit "On" opens it: a file without the attribute predates open toolbars.
    if (elem.attribute(QStringLiteral("Enabled")) == QLatin1String("On")) {
        d->closed = false;
        setVisible(true);
    } else {
        close();
    }
}

bool KyToolBar::hasItems() const
{
    return !d->items.isEmpty();
}

int KyToolBar::getNumItems() const
{
    return int(d->items.size());
}

KyToolBarItem* KyToolBar::getItem(int which) const
{
    return which >= 0 && which < d->items.size() ? d->items.at(which) : nullptr;
}

QList<QObject*> KyToolBar::getItemList() const
{
    return QList<QObject*>(d->items.cbegin(), d->items.cend());
}

bool KyToolBar::isClosed() const
{
    return d->closed;
}

void KyToolBar::closeEvent(QCloseEvent* event)
{
    // A bar closed before it was ever shown sends no visibility change, yet it is closed all the same.
    d->closed = true;
    QToolBar::closeEvent(event);
}

void KyToolBar::setVisible(bool visible)
{
    QToolBar::setVisible(visible);
    d->closed = !visible;
}

void KyToolBar::updateVisibility(bool onOff)
{
    d->closed = !onOff;
}

// The list is emptied before its items are deleted, so it holds no dangling pointers meanwhile. A
// rebuild still pending then finds no items and leaves the bar empty.
void KyToolBar::clear()
{
    qDeleteAll(std::exchange(d->items, {}));
    QToolBar::clear();
}

void KyToolBar::insertAction(const QString& className, int where)
{
    auto* item = new KyToolBarItem(KyToolBarItem::Action);
    item->setAction(className);
    insertItem(item, where);
}

void KyToolBar::insertCustomAction(const QString& name, int where)
{
    auto* item = new KyToolBarItem(KyToolBarItem::CustomAction);
    item->setAction(name);
    insertItem(item, where);
}

void KyToolBar::insertSeparator(int where)
{
    insertItem(new KyToolBarItem(KyToolBarItem::Separator), where);
}

// Takes ownership: the item must be on the heap, since clear and the destructor delete it. An item
// already in the list is refused, as a second entry would be deleted twice. A position outside the
// list appends, so with three items both -1 and 7 put the new one last.
void KyToolBar::insertItem(KyToolBarItem* item, int where)
{
    if (!item || d->items.contains(item))
        return;
    KyScriptOwnership::keep(item);
    if (where < 0 || where > d->items.size())
        d->items.append(item);
    else
        d->items.insert(where, item);
    changed();
}

void KyToolBar::changed()
{
    emit itemListChanged();
    // Buttons built while the application closes would only be torn down again.
    if (d->pending || (kyApp && kyApp->isClosing()))
        return;
    d->pending = new KyToolBarEvent;
    QCoreApplication::postEvent(this, d->pending);
}

bool KyToolBar::event(QEvent* event)
{
    if (event->type() == QEvent::Type(KyToolBarEvent::Type)) {
        // Reset before rebuilding, because Qt deletes the event after delivery and a change made
        // during the rebuild must be able to post a new one.
        d->pending = nullptr;
        rebuild();
        return true;
    }
    return QToolBar::event(event);
}

void KyToolBar::rebuild()
{
    // The qualified call matters: the class's own clear would delete the items this loop is about
    // to read.
    QToolBar::clear();
    KyActionMgr* mgr = KyActionMgr::instance();
    for (const KyToolBarItem* item : std::as_const(d->items)) {
        switch (item->type()) {
        case KyToolBarItem::Separator:
            addSeparator();
            break;
        case KyToolBarItem::Action:
            if (mgr)
                mgr->addActionToToolBar(item->getAction(), this);
            break;
        case KyToolBarItem::CustomAction:
            if (mgr)
                mgr->addCustomActionToToolBar(item->getAction(), this);
            break;
        }
    }
}
