/*
 * Stores the owner as a bare pointer; setOwner neither registers the item with the element nor
 * notifies an earlier owner.
 */
#include "base/kyelementdata.h"

KyElementData::KyElementData(const char* name, bool persistent)
    : KyCustomData(name, persistent)
{
}

KyElementData::~KyElementData() = default;

KyElement* KyElementData::getOwner() const
{
    return m_owner;
}

void KyElementData::setOwner(KyElement* owner)
{
    m_owner = owner;
}
