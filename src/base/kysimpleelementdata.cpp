/*
 * Gives scripts the element data's settings list through a slot that forwards to the inherited
 * settings().
 */
#include "base/kysimpleelementdata.h"

KySimpleElementData::KySimpleElementData(const char* name, bool persistent)
    : KyTSimpleData<KyElementData>(name, persistent)
{
}

KySimpleElementData::~KySimpleElementData() = default;

KySettings* KySimpleElementData::getSettings()
{
    return settings();
}
