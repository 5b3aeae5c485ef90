/*
 * Narrows an int property to a switch by turning values into 0 or 1 on their way to and from the
 * base class. The bool methods sit on top of the int ones and write only on a change of state.
 */
#include "properties/kyboolproperty.h"

KyBoolProperty::KyBoolProperty() = default;

KyBoolProperty::KyBoolProperty(const QString& name, bool canAnimate, bool isUserProperty, bool defaultValue)
    : KyIntProperty(name, canAnimate, isUserProperty, defaultValue ? 1 : 0)
{
}

KyBoolProperty::~KyBoolProperty() = default;

QString KyBoolProperty::getWidgetClass() const
{
    return QStringLiteral("KyBoolPropertyWgt");
}

void KyBoolProperty::setValue(KyTime tm, int value)
{
    KyIntProperty::setValue(tm, value != 0 ? 1 : 0);
}

void KyBoolProperty::setKeyValue(int index, int value)
{
    KyIntProperty::setKeyValue(index, value != 0 ? 1 : 0);
}

int KyBoolProperty::getValue(KyTime tm) const
{
    // Normalised on reading too, so a value that reached the base by another way than the setters
    // here, say 5, still reads as 1.
    return KyIntProperty::getValue(tm) != 0 ? 1 : 0;
}

int KyBoolProperty::getKeyValue(int index) const
{
    return KyIntProperty::getKeyValue(index) != 0 ? 1 : 0;
}

void KyBoolProperty::setBoolValue(bool onOff)
{
    if ((getValue() != 0) != onOff)
        setValue(onOff ? 1 : 0);
}

void KyBoolProperty::setDefaultBoolValue(bool onOff)
{
    // States are compared, not numbers: a default that reads as 5 is already on, so passing true
    // leaves it alone.
    if ((getDefaultValue() != 0) != onOff)
        setDefaultValue(onOff ? 1 : 0);
}

bool KyBoolProperty::getBoolValue() const
{
    return getValue() != 0;
}

bool KyBoolProperty::getDefaultBoolValue() const
{
    return getDefaultValue() != 0;
}
