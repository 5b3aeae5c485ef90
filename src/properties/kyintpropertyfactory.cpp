/*
 * Gives whole-number properties made by scripts their default value.
 */
#include "properties/kyintpropertyfactory.h"

KyIntPropertyFactory::KyIntPropertyFactory(unsigned int legacyId) : KyTPropertyFactory(legacyId) {}

bool KyIntPropertyFactory::takesValue() const
{
    return true;
}

QObject* KyIntPropertyFactory::makeProperty(const QString& name, bool canAnimate, bool isUserProperty,
                                            const QJSValue* value) const
{
    int defaultValue = 0;
    // Without a value argToInt is not called; after a failed conversion 0 applies, whatever
    // argToInt left in defaultValue.
    if (!value || !argToInt(*value, defaultValue, true))
        defaultValue = 0;
    return kyPropertyNew<KyIntProperty>(name, canAnimate, isUserProperty, defaultValue);
}
