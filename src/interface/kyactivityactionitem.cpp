#include "interface/kyactivityactionitem.h"

#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

struct KyActivityActionItem::Private
{
    Type type = Separator;
    bool known = true;
    QString action;
};

KyActivityActionItem::KyActivityActionItem(Type type)
    : d(std::make_unique<Private>())
{
    d->type = type;
}

// A QObject cannot be copied, so the copy starts without a parent and takes over only the private
// data, the known flag included.
KyActivityActionItem::KyActivityActionItem(const KyActivityActionItem& other)
    : QObject(nullptr)
    , d(std::make_unique<Private>(*other.d))
{
}

KyActivityActionItem::KyActivityActionItem(const QDomElement& element)
    : d(std::make_unique<Private>())
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("Action")) {
        d->type = Action;
        d->action = element.attribute(QStringLiteral("Class"));
    } else if (tag == QLatin1String("CustomAction")) {
        d->type = CustomAction;
        d->action = element.attribute(QStringLiteral("Name"));
    } else if (tag != QLatin1String("Separator")) {
        // The type stays at its default, Separator, so type() alone cannot tell this item from a
        // real separator; hasKnownType() can.
        d->known = false;
    }
}

KyActivityActionItem::~KyActivityActionItem() = default;

bool KyActivityActionItem::hasKnownType() const
{
    return d->known;
}

void KyActivityActionItem::toDOM(QDomDocument& doc, QDomElement& parent) const
{
    if (!d->known)
        return;
    QDomElement element;
    switch (d->type) {
    case Action:
        element = doc.createElement(QStringLiteral("Action"));
        element.setAttribute(QStringLiteral("Class"), d->action);
        break;
    case CustomAction:
        element = doc.createElement(QStringLiteral("CustomAction"));
        element.setAttribute(QStringLiteral("Name"), d->action);
        break;
    // A name set on a separator is not written, so it is lost on saving.
    case Separator:
        element = doc.createElement(QStringLiteral("Separator"));
        break;
    }
    parent.appendChild(element);
}

KyActivityActionItem::Type KyActivityActionItem::type() const
{
    return d->type;
}

int KyActivityActionItem::getType() const
{
    return int(d->type);
}

void KyActivityActionItem::setAction(const QString& action)
{
    d->action = action;
}

QString KyActivityActionItem::getAction() const
{
    return d->action;
}
