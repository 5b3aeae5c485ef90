/*
 * Builds a KyColorProperty from a script's arguments, with a default colour when one is given and
 * can be converted.
 */
#include "properties/kycolorpropertyfactory.h"

KyColorPropertyFactory::KyColorPropertyFactory(unsigned int legacyId) : KyTPropertyFactory(legacyId) {}

bool KyColorPropertyFactory::takesValue() const
{
    return true;
}

QObject* KyColorPropertyFactory::makeProperty(const QString& name, bool canAnimate, bool isUserProperty,
                                              const QJSValue* value) const
{
    QColor defaultValue;
    if (value && argToColor(*value, defaultValue, true))
        return kyPropertyNew<KyColorProperty>(name, canAnimate, isUserProperty, defaultValue);
    // This constructor keeps the default at the word 0; passing an unset QColor would store opaque
    // black, 0xff000000, instead.
    return kyPropertyNew<KyColorProperty>(name, canAnimate, isUserProperty);
}
