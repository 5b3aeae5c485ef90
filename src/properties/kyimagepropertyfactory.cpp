/*
 * Builds an image property from a script's arguments, falling back to the inherited default
 * creation when their number or types do not fit.
 */
#include "properties/kyimagepropertyfactory.h"

#include "properties/kytpropertyhelpers.h"

KyImagePropertyFactory::KyImagePropertyFactory(unsigned int legacyId) : KyTClassFactory(legacyId) {}

QObject* KyImagePropertyFactory::createInstance(const QJSValueList& arguments) const
{
    QString name;
    bool isUserProperty = false;
    // The size test comes first, so both at() calls have an element to read.
    if (arguments.size() != 2 || !argToString(arguments.at(0), name, true)
        || !argToBool(arguments.at(1), isUserProperty, true))
        return createInstance();
    return kyPropertyNew<KyImageProperty>(name, isUserProperty);
}
