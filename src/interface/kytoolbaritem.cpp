/*
 * Holds one toolbar entry as a type and a name, and writes it to XML. The type is set on
 * construction and has no setter; it decides whether the name can be set or read and which element
 * saveItem appends.
 */
#include "interface/kytoolbaritem.h"

#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

struct KyToolBarItem::Private
{
    Type type = Separator;
    QString action;
};

KyToolBarItem::KyToolBarItem(Type type)
    : d(std::make_unique<Private>())
{
    d->type = type;
}

KyToolBarItem::~KyToolBarItem() = default;

KyToolBarItem::Type KyToolBarItem::type() const
{
    return d->type;
}

int KyToolBarItem::getType() const
{
    return int(d->type);
}

void KyToolBarItem::setAction(const QString& action)
{
    if (d->type == Separator) {
        qWarning("Wrong type of item in call to KyToolBarItem::setActionClass()");
        return;
    }
    // Any text is stored unchecked, an empty one too.
    d->action = action;
}

QString KyToolBarItem::getAction() const
{
    if (d->type == Separator) {
        qWarning("Wrong type of item in call to KyToolBarItem::getActionClass()");
        return QString();
    }
    return d->action;
}

// Tag and attribute names must stay those KyToolBar::insertDomElem reads, or saved entries would
// be skipped on loading. An unset name is still written, as an empty attribute.
void KyToolBarItem::saveItem(QDomDocument& doc, QDomElement& parent) const
{
    switch (d->type) {
    case Separator:
        parent.appendChild(doc.createElement(QStringLiteral("Separator")));
        break;
    case Action: {
        QDomElement action = doc.createElement(QStringLiteral("Action"));
        action.setAttribute(QStringLiteral("Class"), d->action);
        parent.appendChild(action);
        break;
    }
    case CustomAction: {
        QDomElement action = doc.createElement(QStringLiteral("CustomAction"));
        action.setAttribute(QStringLiteral("Name"), d->action);
        parent.appendChild(action);
        break;
    }
    }
}
