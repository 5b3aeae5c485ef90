/*
 * Builds argument lists by handing the call's arguments to kyPropertyNew(), which constructs the
 * object.
 */
#include "elements/kyargumentlistfactory.h"

#include "properties/kytpropertyhelpers.h"

KyArgumentListFactory::KyArgumentListFactory(const KyGUID& classId) : KyTClassFactory(classId) {}

QObject* KyArgumentListFactory::createInstance(const QJSValueList& arguments) const
{
    return kyPropertyNew<KyArgumentList>(arguments);
}
