/*
 * Hands the class id to the factory template and adds no behaviour.
 */
#include "base/kysimpleelementdatafactory.h"

KySimpleElementDataFactory::KySimpleElementDataFactory(const KyGUID& classId)
    : KyTSimpleDataFactory<KySimpleElementData>(classId)
{
}
