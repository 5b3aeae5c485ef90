#pragma once

#include "base/kytsortedarray.h"
#include "shapes/kyindexedvertexpair.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The edge queries of meshes and face groups share these two steps.

// Merges each run of equal pairs of the sorted sides into one pair counting the run; result is
// replaced, or left as it was when there are no sides. Works in place in sides.
inline void kyMergeEdgeRuns(KyTSortedArray<KyIndexedVertexPair>& sides, KyTSortedArray<KyIndexedVertexPair>& result)
{
    const int n = sides.count();
    if (n == 0)
        return;
    KyIndexedVertexPair* all = sides.getValuesUnlocked();
    int merged = 0;
    for (int i = 0; i < n;) {
        KyIndexedVertexPair run = all[i];
        int j = i + 1;
        while (j < n && all[j] == run)
            ++j;
        run.count = j - i;
        // The merged run never overtakes the sides still to be read.
        all[merged++] = run;
        i = j;
    }
    result.setCount(merged);
    std::copy(all, all + merged, result.getValuesUnlocked());
}

// found holds verts' own entries and then others in any order: verts becomes all of them, sorted
// once and without duplicates. Adding them one by one into the sorted array would move its tail
// every time, quadratic in their number.
inline void kyTakeSortedIndices(std::vector<int>& found, KyTSortedArray<int>& verts)
{
    if (int(found.size()) == verts.count())
        return;
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    verts.setCount(int(found.size()));
    std::memcpy(verts.getValuesUnlocked(), found.data(), found.size() * sizeof(int));
}

// Both vertices of every edge that only one face side lies on, added to verts.
inline void kyAddBoundaryVertices(const KyTSortedArray<KyIndexedVertexPair>& edges, KyTSortedArray<int>& verts)
{
    std::vector<int> found(verts.getValues(), verts.getValues() + verts.count());
    const KyIndexedVertexPair* all = edges.getValues();
    for (int i = 0; i < edges.count(); ++i) {
        if (all[i].count < 2) {
            found.push_back(all[i].vertex1);
            found.push_back(all[i].vertex2);
        }
    }
    kyTakeSortedIndices(found, verts);
}
