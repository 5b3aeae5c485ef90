/*
 * Named vertex sets that remember their geometry and carry their name as the object name.
 */
#include "shapes/kyvertexgroup.h"

#include "shapes/kygeometry.h"

KyVertexGroup::KyVertexGroup(KyGeometry* owner, const QString& name)
    : m_owner(owner)
{
    // A null owner is reported but kept, so getOwner() can return null.
    if (!owner)
        qWarning("NULL owner specifed in KyVertexGroup::KyVertexGroup()");
    setObjectName(name);
}

KyVertexGroup::KyVertexGroup(const KyVertexGroup& other)
    : KyIndexList(other)
    , m_owner(other.m_owner)
{
    setObjectName(other.objectName());
}

KyVertexGroup::~KyVertexGroup() = default;

KyGeometry* KyVertexGroup::getOwner() const
{
    return m_owner;
}
