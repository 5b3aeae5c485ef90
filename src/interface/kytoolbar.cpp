#include "interface/kytoolbar.h"

#include "actions/kyactionmgr.h"

#include <QtCore/QCoreApplication>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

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

void KyToolBar::saveToolBar(QDomDocument& doc, QDomElement& parent) const
{
    QDomElement bar = doc.createElement(QStringLiteral("ToolBar"));
    bar.setAttribute(QStringLiteral("Name"), objectName());
    bar.setAttribute(QStringLiteral("Enabled"), isHidden() ? QStringLiteral("Off") : QStringLiteral("On"));
    for (const KyToolBarItem& item : std::as_const(d->items)) {
        switch (item.type()) {
        case KyToolBarItem::Separator:
            bar.appendChild(doc.createElement(QStringLiteral("Separator")));
            break;
        case KyToolBarItem::Action: {
            QDomElement action = doc.createElement(QStringLiteral("Action"));
            action.setAttribute(QStringLiteral("Class"), item.getAction());
            bar.appendChild(action);
            break;
        }
        case KyToolBarItem::CustomAction: {
            QDomElement action = doc.createElement(QStringLiteral("CustomAction"));
            action.setAttribute(QStringLiteral("Name"), item.getAction());
            bar.appendChild(action);
            break;
        }
        }
    }
    parent.appendChild(bar);
}

void KyToolBar::load(const QDomElement& elem)
{
    for (QDomElement child = elem.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("Separator"))
            insertSeparator();
        else if (tag == QLatin1String("Action"))
            insertAction(child.attribute(QStringLiteral("Class")));
        else if (tag == QLatin1String("CustomAction"))
            insertCustomAction(child.attribute(QStringLiteral("Name")));
    }
    // Only an explicit "On" opens it: a file without the attribute predates open toolbars.
    if (elem.attribute(QStringLiteral("Enabled")) == QLatin1String("On"))
        setVisible(true);
    else
        close();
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
