#include "elements/kyobject.h"

#include "base/kyerrorcodes.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kymodifier.h"

#include <QtCore/QList>

struct KyObject::Private
{
    // In the order of application; owned through the Qt parent.
    QList<KyModifier*> modifiers;
};

KyObject::KyObject() : d(kyPropertyNew<Private>()) {}

KyObject::~KyObject()
{
    // Deleted while the object is still whole, so no modifier outlives the element it hangs from.
    const QList<KyModifier*> modifiers = d->modifiers;
    d->modifiers.clear();
    qDeleteAll(modifiers);
}

unsigned int KyObject::addModifier(KyModifier* modifier, int index)
{
    if (!modifier) {
        qWarning("NULL modifier pointer passed to KyObject::addModifier()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (d->modifiers.contains(modifier))
        return KY_NO_ERROR;
    if (findModifier(modifier->objectName()))
        return KY_NAME_NOT_UNIQUE;
    if (index >= 0 && index < d->modifiers.size())
        d->modifiers.insert(index, modifier);
    else
        d->modifiers.append(modifier);
    addElementChild(modifier);
    modifier->setParent(this);
    // A modifier deleted from elsewhere leaves the stack rather than a dangling entry.
    connect(modifier, &QObject::destroyed, this, [this](QObject* gone) {
        d->modifiers.removeOne(static_cast<KyModifier*>(gone));
    });
    return KY_NO_ERROR;
}

KyModifier* KyObject::findModifier(const QString& name) const
{
    for (KyModifier* modifier : std::as_const(d->modifiers)) {
        if (modifier->objectName() == name)
            return modifier;
    }
    return nullptr;
}
