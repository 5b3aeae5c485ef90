/*
 * Hands the class id to the factory template and adds no behaviour.
 */
#include "base/kysimplescenedatafactory.h"

KySimpleSceneDataFactory::KySimpleSceneDataFactory(const KyGUID& classId)
    : KyTSimpleDataFactory<KySimpleSceneData>(classId)
{
}
