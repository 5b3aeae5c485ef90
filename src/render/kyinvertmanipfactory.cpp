/*
 * Converts the single flag, and falls back to the createInstance without arguments when the count
 * or the conversion does not fit.
 */
#include "render/kyinvertmanipfactory.h"

#include "properties/kytpropertyhelpers.h"

KyInvertManipFactory::KyInvertManipFactory(const KyGUID& classId) : KyTClassFactory(classId) {}

QObject* KyInvertManipFactory::createInstance(const QJSValueList& arguments) const
{
    bool on = false;
    if (arguments.size() != 1 || !argToBool(arguments.at(0), on, true))
        return createInstance();
    return kyPropertyNew<KyInvertManip>(on);
}
