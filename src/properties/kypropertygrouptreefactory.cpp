/*
 * Builds property group trees that start with no owning element.
 */
#include "properties/kypropertygrouptreefactory.h"

#include "properties/kytpropertyhelpers.h"

KyPropertyGroupTreeFactory::KyPropertyGroupTreeFactory(const KyGUID& classId)
    : KyTArgumentlessFactory(classId)
{
}

QObject* KyPropertyGroupTreeFactory::createInstance() const
{
    // The owner stays null until setPointer() handles the owner section.
    return kyPropertyNew<KyPropertyGroupTree>(nullptr);
}
