#include "interface/kyactivityactionitem.h"

struct KyActivityActionItem::Private
{
    Type type = Separator;
    QString action;
};

KyActivityActionItem::KyActivityActionItem(Type type)
    : d(std::make_unique<Private>())
{
    d->type = type;
}

KyActivityActionItem::~KyActivityActionItem() = default;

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
