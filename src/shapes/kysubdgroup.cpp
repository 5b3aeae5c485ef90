/*
 * Builds a list of patch indices bound to a mesh, either empty or filled with 0 to n - 1 for the
 * mesh's n patches.
 */
#include "shapes/kysubdgroup.h"

#include "shapes/kysubdmesh.h"

#include <numeric>

KySubDGroup::KySubDGroup(KySubDMesh* owner, const QString& name, bool all)
    : m_owner(owner)
{
    if (!name.isEmpty())
        setObjectName(name);
    if (all && owner && owner->getNumPatches() > 0) {
        int* indices = setCount(owner->getNumPatches());
        std::iota(indices, indices + owner->getNumPatches(), 0);
    }
}

// The copy starts its own reference count but keeps the same owner.
KySubDGroup::KySubDGroup(const KySubDGroup& other)
    : KyIndexList(other)
    , KyRefCountedItem()
    , m_owner(other.m_owner)
{
}

KySubDGroup::~KySubDGroup() = default;

KySubDMesh* KySubDGroup::getOwner() const
{
    return m_owner;
}
