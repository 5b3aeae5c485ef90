/*
 * Builds a KyBoolProperty from a script's arguments; takesValue announces that a default value may
 * follow the usual three.
 */
#include "properties/kyboolpropertyfactory.h"

KyBoolPropertyFactory::KyBoolPropertyFactory(unsigned int legacyId) : KyTPropertyFactory(legacyId) {}

bool KyBoolPropertyFactory::takesValue() const
{
    return true;
}

QObject* KyBoolPropertyFactory::makeProperty(const QString& name, bool canAnimate, bool isUserProperty,
                                             const QJSValue* value) const
{
    bool defaultValue = true;
    // A failed conversion sets true again, whatever argToBool left in the variable.
    if (!value || !argToBool(*value, defaultValue, true))
        defaultValue = true;
    return kyPropertyNew<KyBoolProperty>(name, canAnimate, isUserProperty, defaultValue);
}
