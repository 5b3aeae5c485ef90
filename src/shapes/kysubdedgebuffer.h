#pragma once

#include "base/kysubdpatch.h"

#include <vector>

class KyPatchEdgeList;

// The scratch table the edge table is made from: one entry a patch side, ordered by (lower vertex,
// higher vertex). Sides with the same key keep their order of side reference, so the first side of
// an edge is the one of the earlier patch and a third side with the same key starts an edge of its
// own.
class KySubDEdgeBuffer
{
public:
    struct KySDETemp
    {
        int side = -1;
        int lower = -1;
        int higher = -1;
    };

    // Fills and orders the entries for the patches' four sides each, degenerate ones included.
    void build(const KySubDPatch* patches, int numPatches);
    // Appends the edges to edges (emptied first) and writes each edge's index into its sides.
    void makeEdges(KyPatchEdgeList& edges, KySubDPatch* patches) const;

    const std::vector<KySDETemp>& entries() const { return m_entries; }

private:
    std::vector<KySDETemp> m_entries;
};
