/*
 * Gives scripts the scene data's settings list through a slot that returns the inherited
 * settings().
 */
#include "base/kysimplescenedata.h"

KySimpleSceneData::KySimpleSceneData(const char* name, bool persistent)
    : KyTSimpleData<KySceneData>(name, persistent)
{
}

KySimpleSceneData::~KySimpleSceneData() = default;

KySettings* KySimpleSceneData::getSettings()
{
    return settings();
}
