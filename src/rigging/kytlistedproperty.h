#pragma once

#include "elements/kyelement.h"
#include "properties/kyproperty.h"

#include <QtCore/QObject>
#include <QtCore/QString>

// Points slot at prop, moving the connection of its currentValueChanged() to receiver's signal;
// a null prop, or one of another class, leaves the slot as it is.
template <class T, class Receiver, class Signal>
void kyTakeProperty(T*& slot, KyBase* prop, Receiver* receiver, Signal signal)
{
    T* taken = qobject_cast<T*>(prop);
    if (!taken || taken == slot)
        return;
    if (slot)
        QObject::disconnect(slot, &KyProperty::currentValueChanged, receiver, signal);
    slot = taken;
    QObject::connect(taken, &KyProperty::currentValueChanged, receiver, signal);
}

// After a read: a file that lists a property of the name in the element's own section has put it
// in the place of the constructor's, which goes once the read ends; the slot follows the list.
template <class T, class Receiver, class Signal>
void kyTakeListedProperty(const KyElement& element, T*& slot, const QString& name, Receiver* receiver, Signal signal)
{
    kyTakeProperty(slot, element.findProperty(name), receiver, signal);
}
