#pragma once

#include "elements/kyelement.h"
#include "elements/kyelementpropertydeleter.h"
#include "properties/kyproperty.h"

#include <QtCore/QObject>
#include <QtCore/QString>

// Points slot at prop, moving the connection of its currentValueChanged() to receiver's signal.
// Only a property of the right class that owner lists is taken: a file's reference to another
// element's property, or to none, leaves the slot as it is.
template <class T, class Receiver, class Signal>
void kyTakeProperty(T*& slot, KyBase* prop, const KyElement* owner, Receiver* receiver, Signal signal)
{
    T* taken = qobject_cast<T*>(prop);
    if (!taken || taken == slot || taken->getOwner() != owner)
        return;
    if (slot)
        QObject::disconnect(slot, &KyProperty::currentValueChanged, receiver, signal);
    slot = taken;
    QObject::connect(taken, &KyProperty::currentValueChanged, receiver, signal);
}

// After a read: a file that lists a property of the name among the element's own has put it in
// the place of the constructor's, which goes once the read ends; the slot follows the list. When
// the list's property of that name is of another class, the slot keeps the one it had, taken back
// from the properties that go and held by the element.
template <class T, class Receiver, class Signal>
void kyTakeListedProperty(KyElement& element, T*& slot, const QString& name, Receiver* receiver, Signal signal)
{
    kyTakeProperty(slot, element.findProperty(name), &element, receiver, signal);
    if (slot && slot->getOwner() != &element && KyElementPropertyDeleter::instance()->takeProperty(slot))
        slot->setParent(&element);
}
