#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"
#include "base/kytsimplearray.h"

class KyVertexGroup;

// The vertex groups of a mesh in creation order, shared between a mesh and its copies. A list that
// owns its groups deletes them with itself; the list of active groups only points into it.
class KYCORE_EXPORT KyVertexGroupList : public KyRefCountedItem
{
public:
    explicit KyVertexGroupList(bool owning = true);
    ~KyVertexGroupList() override;
    KyVertexGroupList(const KyVertexGroupList&) = delete;
    KyVertexGroupList& operator=(const KyVertexGroupList&) = delete;

    // Deletes the groups when the list owns them, and empties it.
    void clear();

    KyTSimpleArray<KyVertexGroup*> groups{8};

private:
    bool m_owning;
};
