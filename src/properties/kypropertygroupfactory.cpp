/*
 * Builds empty property groups and throws a QString when memory runs out.
 */
#include "properties/kypropertygroupfactory.h"

#include <new>

KyPropertyGroupFactory::KyPropertyGroupFactory(const KyGUID& classId) : KyTArgumentlessFactory(classId) {}

QObject* KyPropertyGroupFactory::createInstance() const
{
    // The nothrow form yields null here instead of throwing std::bad_alloc.
    auto* group = new (std::nothrow) KyPropertyGroup(nullptr, KyPropertyGroup::tr("<Unknown>"));
    if (!group)
        throw QString(QStringLiteral("Out of Memory"));
    return group;
}
