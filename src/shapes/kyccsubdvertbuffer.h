#pragma once

#include "base/kypnt3.h"
#include "base/kysubdedge.h"
#include "base/kysubdpatch.h"

#include <memory>

// The state of one Catmull-Clark pass over flat arrays: the patches and edge table of a mesh, its
// positions (grown by the caller to old vertices, face points, edge points) and its UV values. The
// new UV list is laid out as old values [0, U), face UVs [U, U+P), edge UVs [U+P, U+P+E) and the
// extra values of the second sides of UV seams [U+P+E, U+P+E+X).
class KyCCSubDVertBuffer
{
public:
    // Per old vertex: what its interior corners or its boundary midpoints gathered. A positive
    // count counts interior corners, a negative one boundary midpoints; 0 means no patch.
    struct KyVertBuf
    {
        float face[3];
        float mid[3];
        int count;
    };

    // uvs holds numUVs 2D values. The edge table must match the patches.
    KyCCSubDVertBuffer(const KySubDPatch* patches, int numPatches, KySubDEdge* edges, int numEdges,
                       int numVerts, const float* uvs, int numUVs);
    ~KyCCSubDVertBuffer();
    KyCCSubDVertBuffer(const KyCCSubDVertBuffer&) = delete;
    KyCCSubDVertBuffer& operator=(const KyCCSubDVertBuffer&) = delete;

    // Marks the UV seams of the edge table; the number of extra UV values they take (X).
    int markSeams();
    int getNumNewUVs() const { return m_U + m_P + m_E + m_X; }
    // positions holds V + P + E points, the first V the old ones; newUVs getNumNewUVs() values;
    // children 4P patches. Returns the number of children.
    int subdivide(KyPnt3* positions, float* newUVs, KySubDPatch* children);

private:
    void uvAt(int idx, float out[2]) const;

    const KySubDPatch* m_patches;
    KySubDEdge* m_edges;
    const float* m_uvs;
    int m_P;
    int m_E;
    int m_V;
    int m_U;
    int m_X = 0;
    int m_extrasTaken = 0;
    std::unique_ptr<KyVertBuf[]> m_vertBufs;
};
