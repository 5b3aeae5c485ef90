/*
 * Passes the name and persistence flag on to KyCustomData, adding no state.
 */
#include "base/kyscenedata.h"

KySceneData::KySceneData(const char* name, bool persistent)
    : KyCustomData(name, persistent)
{
}

KySceneData::~KySceneData() = default;
