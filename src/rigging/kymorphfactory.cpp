/*
 * Turns script arguments into a morph; the static_cast is reached only after argToObject has
 * accepted the object under the class name KyMorphDeltas.
 */
#include "rigging/kymorphfactory.h"

#include "properties/kytpropertyhelpers.h"
#include "rigging/kymorphdeltas.h"

KyMorphFactory::KyMorphFactory(unsigned int legacyId) : KyTClassFactory(legacyId) {}

QObject* KyMorphFactory::createInstance(const QJSValueList& arguments) const
{
    if (arguments.size() != 1)
        return createInstance();
    QObject* object = nullptr;
    if (!argToObject(arguments.at(0), &object, "KyMorphDeltas"))
        return createInstance();
    return kyPropertyNew<KyMorph>(static_cast<KyMorphDeltas*>(object));
}
