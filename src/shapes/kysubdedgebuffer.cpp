/*
 * Finds the edges of a quad mesh by sorting the patch sides so that sides joining the same two
 * vertices end up next to each other. build fills and sorts the table, and makeEdges then walks it
 * once, pairing equal neighbours. The patches given to makeEdges must be the array that build
 * read, in the same order, because the entries refer to them by position.
 */
#include "shapes/kysubdedgebuffer.h"

#include "shapes/kypatchedgelist.h"

#include <algorithm>
#include <climits>

void KySubDEdgeBuffer::build(const KySubDPatch* patches, int numPatches)
{
    const size_t n = size_t(std::max(numPatches, 0)) * 4;
    m_entries.clear();
    if (n == 0)
        return;
    // A counting sort by lower vertex keeps the side order inside a bucket; the buckets are as
    // small as the vertices' valences, so an insertion sort by higher vertex finishes each one.
    int lo = INT_MAX;
    int hi = INT_MIN;
    for (int p = 0; p < numPatches; ++p) {
        for (int v : patches[p].verts) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // One bucket per vertex from lo to hi, plus an end mark. Patch 5, 6, 9, 8 has lower vertices
    // 5, 6, 8, 5, so start becomes 0, 2, 3, 3, 4, 4. The 64-bit difference cannot overflow.
    const size_t buckets = size_t(qint64(hi) - lo) + 2;
    std::vector<int> start(buckets, 0);
    for (int p = 0; p < numPatches; ++p) {
        const qint32* v = patches[p].verts;
        for (int k = 0; k < 4; ++k)
            ++start[size_t(qint64(std::min(v[k], v[(k + 1) & 3])) - lo) + 1];
    }
    for (size_t b = 1; b < buckets; ++b)
        start[b] += start[b - 1];
    m_entries.resize(n);
    KySDETemp* out = m_entries.data();
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int p = 0; p < numPatches; ++p) {
        const qint32* v = patches[p].verts;
        for (int k = 0; k < 4; ++k) {
            const int a = v[k];
            const int b = v[(k + 1) & 3];
            const int lower = std::min(a, b);
            KySDETemp& e = out[fill[size_t(qint64(lower) - lo)]++];
            // Patch and side in one number: side 3 of patch 2 is 11, and 11 >> 2 and 11 & 3 give
            // them back.
            e.side = 4 * p + k;
            e.lower = lower;
            e.higher = std::max(a, b);
        }
    }
    for (size_t b = 0; b + 1 < buckets; ++b) {
        KySDETemp* first = out + start[b];
        KySDETemp* last = out + start[b + 1];
        for (KySDETemp* i = first + 1; i < last; ++i) {
            const KySDETemp e = *i;
            KySDETemp* j = i;
            // The strict comparison never moves an entry past an equal one, which keeps the sort
            // stable.
            while (j > first && (j - 1)->higher > e.higher) {
                *j = *(j - 1);
                --j;
            }
            *j = e;
        }
    }
}

void KySubDEdgeBuffer::makeEdges(KyPatchEdgeList& edges, KySubDPatch* patches) const
{
    const int n = int(m_entries.size());
    edges.clear();
    // Where all sides pair up there are n / 2 edges; the extra tenth leaves room for unpaired
    // ones.
    edges.preSize(n / 10 + n / 2);
    const KySDETemp* e = m_entries.data();
    int count = 0;
    for (int i = 0; i < n; ++i) {
        KySubDEdge edge;
        edge.lowVert = e[i].lower;
        edge.highVert = e[i].higher;
        edge.side1 = e[i].side;
        edge.side2 = -1;
        edge.flags = 0;
        if (i + 1 < n && e[i + 1].lower == e[i].lower && e[i + 1].higher == e[i].higher) {
            edge.side2 = e[i + 1].side;
            ++i;
        }
        edge.index = count;
        patches[edge.side1 >> 2].edges[edge.side1 & 3] = count;
        if (edge.side2 >= 0)
            patches[edge.side2 >> 2].edges[edge.side2 & 3] = count;
        if (count >= edges.getCapacity()) {
            // Growth keeps only the counted edges.
            edges.setCount(count);
            edges.preSize(count + count / 2 + 8);
        }
        // The array is fetched anew for each edge, since growing may have moved it.
        edges.getValuesUnlocked()[count++] = edge;
    }
    edges.setCount(count);
}
