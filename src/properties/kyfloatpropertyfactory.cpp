/*
 * Builds a float property from script arguments, falling back to createInstance() unless there are
 * three or four of them and the first three convert.
 */
#include "properties/kyfloatpropertyfactory.h"

#include "properties/kytpropertyhelpers.h"

KyFloatPropertyFactory::KyFloatPropertyFactory(unsigned int legacyId) : KyTClassFactory(legacyId) {}

QObject* KyFloatPropertyFactory::createInstance(const QJSValueList& arguments) const
{
    const qsizetype count = arguments.size();
    QString name;
    bool canAnimate = false;
    bool isUserProperty = false;
    if ((count != 3 && count != 4) || !argToString(arguments.at(0), name, true)
        || !argToBool(arguments.at(1), canAnimate, true) || !argToBool(arguments.at(2), isUserProperty, true))
        return createInstance();
    double value = 0.0;
    // A fourth argument that does not convert costs only the default value, which becomes 0.0; the
    // first three still count.
    if (count < 4 || !argToDouble(arguments.at(3), value, true))
        value = 0.0;
    return kyPropertyNew<KyFloatProperty>(name, canAnimate, isUserProperty, float(value));
}
