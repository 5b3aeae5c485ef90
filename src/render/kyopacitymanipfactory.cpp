/*
 * Builds an opacity manipulator from a script's arguments.
 */
#include "render/kyopacitymanipfactory.h"

#include "properties/kytpropertyhelpers.h"

KyOpacityManipFactory::KyOpacityManipFactory(const KyGUID& classId) : KyTClassFactory(classId) {}

QObject* KyOpacityManipFactory::createInstance(const QJSValueList& arguments) const
{
    double opacity = 1.0;
    // The count is tested first, so at(0) is not reached with an empty list.
    if (arguments.size() != 1 || !argToDouble(arguments.at(0), opacity, true))
        return createInstance();
    return kyPropertyNew<KyOpacityManip>(float(opacity));
}
