/*
 * Runs one Catmull-Clark subdivision step. markSeams() goes first: it flags the edges whose two
 * patches disagree on UVs and so fixes the length of the new UV list, which the caller must
 * allocate before subdivide(). subdivide() then writes face points, edge points built from them,
 * the moved old vertices and last the child patches. The stages share one position array, so the
 * old positions must stay untouched until the vertex stage has gathered from them. An object
 * serves a single pass, as its count of used extra UVs is not reset.
 */
#include "shapes/kyccsubdvertbuffer.h"

#include <QtCore/QString>

#include <cstring>
#include <new>

namespace {

struct KyV3
{
    float x, y, z;
};

inline KyV3 kyLoad(const KyPnt3& p)
{
    return {p.x, p.y, p.z};
}
inline KyV3 operator+(KyV3 a, KyV3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline KyV3 operator*(KyV3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline void kyStore(KyPnt3& p, KyV3 v)
{
    p.x = v.x;
    p.y = v.y;
    p.z = v.z;
}
inline void kyAdd(float* sum, KyV3 v)
{
    sum[0] += v.x;
    sum[1] += v.y;
    sum[2] += v.z;
}

// A triangle is a patch whose fourth corner repeats the third. Its side 2 therefore has no length,
// and its real sides are 0, 1 and 3.
inline bool kyIsTriangle(const KySubDPatch& p)
{
    return p.verts[3] == p.verts[2];
}

} // namespace

KyCCSubDVertBuffer::KyCCSubDVertBuffer(const KySubDPatch* patches, int numPatches, KySubDEdge* edges,
                                       int numEdges, int numVerts, const float* uvs, int numUVs)
    : m_patches(patches)
    , m_edges(edges)
    , m_uvs(uvs)
    , m_P(numPatches)
    , m_E(numEdges)
    , m_V(numVerts)
    , m_U(uvs ? numUVs : 0)
{
}

KyCCSubDVertBuffer::~KyCCSubDVertBuffer() = default;

// A patch may name UV entries that the list does not hold (a mesh built without UVs names entry
// 0 of an empty list): they read as (0, 0) rather than past the list.
inline void KyCCSubDVertBuffer::uvAt(int idx, float out[2]) const
{
    // The unsigned comparison also catches negative indices, which turn into huge values.
    if (unsigned(idx) < unsigned(m_U)) [[likely]] {
        out[0] = m_uvs[2 * idx];
        out[1] = m_uvs[2 * idx + 1];
    } else {
        out[0] = 0.0f;
        out[1] = 0.0f;
    }
}

int KyCCSubDVertBuffer::markSeams()
{
    int seams = 0;
    for (int j = 0; j < m_E; ++j) {
        KySubDEdge& e = m_edges[j];
        // Cleared first, so a flag left by an earlier run is not kept. A boundary edge has no
        // second side and ends up unflagged.
        e.flags &= ~quint32(KySubDEdge::UVSeamFlag);
        if (e.side2 < 0)
            continue;
        // A side reference packs patch * 4 + side: 13 means patch 3, side 1.
        const KySubDPatch& a = m_patches[e.side1 >> 2];
        const KySubDPatch& b = m_patches[e.side2 >> 2];
        const int ka = e.side1 & 3;
        const int kb = e.side2 & 3;
        // Neighbours run along their common edge in opposite directions, so the start of one side
        // is compared with the end of the other. Indices are compared, not coordinates: equal
        // values under different indices still make a seam.
        if (a.uvs[ka] != b.uvs[(kb + 1) & 3] || a.uvs[(ka + 1) & 3] != b.uvs[kb]) {
            e.flags |= KySubDEdge::UVSeamFlag;
            ++seams;
        }
    }
    // Two children of the second patch meet at the edge point and each takes an entry of its own,
    // hence two per seam.
    m_X = 2 * seams;
    return m_X;
}

int KyCCSubDVertBuffer::subdivide(KyPnt3* pos, float* newUVs, KySubDPatch* children)
{
    const int P = m_P;
    const int E = m_E;
    const int V = m_V;
    const int U = m_U;
    const KySubDPatch* patches = m_patches;
    const KySubDEdge* edges = m_edges;

    if (U > 0)
        std::memcpy(newUVs, m_uvs, sizeof(float) * 2 * size_t(U));
    // Extras that no child corner takes (seams along a degenerate side) read as (0, 0).
    std::memset(newUVs + 2 * size_t(U + P + E), 0, sizeof(float) * 2 * size_t(m_X));

    // Face points.
    KyPnt3* facePts = pos + V;
    float* faceUVs = newUVs + 2 * size_t(U);
    for (int i = 0; i < P; ++i) {
        const KySubDPatch& p = patches[i];
        // The repeated corner of a triangle is left out, or it would weigh twice in the average.
        const int n = kyIsTriangle(p) ? 3 : 4;
        KyV3 sum{0.0f, 0.0f, 0.0f};
        float su = 0.0f;
        float sv = 0.0f;
        for (int k = 0; k < n; ++k) {
            sum = sum + kyLoad(pos[p.verts[k]]);
            float uv[2];
            uvAt(p.uvs[k], uv);
            su += uv[0];
            sv += uv[1];
        }
        const float w = n == 3 ? 1.0f / 3.0f : 0.25f;
        kyStore(facePts[i], sum * w);
        faceUVs[2 * i] = su * w;
        faceUVs[2 * i + 1] = sv * w;
    }

    // Edge points.
    KyPnt3* edgePts = pos + V + P;
    float* edgeUVs = newUVs + 2 * size_t(U + P);
    for (int j = 0; j < E; ++j) {
        const KySubDEdge& e = edges[j];
        const KyV3 ends = kyLoad(pos[e.lowVert]) + kyLoad(pos[e.highVert]);
        const KySubDPatch& first = patches[e.side1 >> 2];
        const int k = e.side1 & 3;
        float a[2];
        float b[2];
        uvAt(first.uvs[k], a);
        uvAt(first.uvs[(k + 1) & 3], b);
        float u = a[0] + b[0];
        float v = a[1] + b[1];
        if (e.side2 < 0) {
            kyStore(edgePts[j], ends * 0.5f);
            u *= 0.5f;
            v *= 0.5f;
        } else {
            const int f1 = e.side1 >> 2;
            const int f2 = e.side2 >> 2;
            // Ends at x = 0 and 4 with face points at 1 and 5 give (4 + 1 + 5) / 4 = 2.5, where a
            // boundary edge would take the plain midpoint 2.
            kyStore(edgePts[j], (ends + kyLoad(facePts[f1]) + kyLoad(facePts[f2])) * 0.25f);
            // On a seam the face UVs of the two patches belong to different layouts and must not
            // be mixed. The entry gets the midpoint of the first side alone; the second side gets
            // its own when the children are made.
            if (e.flags & KySubDEdge::UVSeamFlag) {
                u *= 0.5f;
                v *= 0.5f;
            } else {
                u = (u + faceUVs[2 * f1] + faceUVs[2 * f2]) * 0.25f;
                v = (v + faceUVs[2 * f1 + 1] + faceUVs[2 * f2 + 1]) * 0.25f;
            }
        }
        edgeUVs[2 * j] = u;
        edgeUVs[2 * j + 1] = v;
    }

    // Vertex points: everything gathers from the old positions before any of them moves.
    KyVertBuf* buf = new (std::nothrow) KyVertBuf[size_t(V)];
    if (!buf)
        throw QString::fromLatin1("Out of Memory");
    m_vertBufs.reset(buf);
    std::memset(static_cast<void*>(buf), 0, sizeof(KyVertBuf) * size_t(V));
    // The first boundary midpoint of a vertex overwrites its sum and turns the count negative;
    // later ones add to it. The sign makes the result independent of patch order, as interior
    // corners skip a vertex whose count is negative.
    const auto boundaryAdd = [buf](int v, KyV3 m) {
        KyVertBuf& b = buf[v];
        if (b.count < 0) {
            kyAdd(b.mid, m);
            --b.count;
        } else {
            // What interior corners gathered is dropped: the boundary rule alone moves it.
            b.mid[0] = m.x;
            b.mid[1] = m.y;
            b.mid[2] = m.z;
            b.count = -1;
        }
    };
    for (int i = 0; i < P; ++i) {
        const KySubDPatch& p = patches[i];
        // mPrev and bPrev describe the side that enters corner k, beginning with side 3, which
        // leads into corner 0.
        KyV3 mPrev = (kyLoad(pos[p.verts[3]]) + kyLoad(pos[p.verts[0]])) * 0.5f;
        bool bPrev = edges[p.edges[3]].side2 < 0;
        for (int k = 0; k < 4; ++k) {
            const int v = p.verts[k];
            const int w = p.verts[(k + 1) & 3];
            // The collapsed side of a triangle leaves mPrev and bPrev alone, so corner 3, the same
            // vertex, still pairs side 1 with side 3 and the vertex is gathered once.
            if (v == w)
                continue;
            const KyV3 mk = (kyLoad(pos[v]) + kyLoad(pos[w])) * 0.5f;
            const bool bk = edges[p.edges[k]].side2 < 0;
            if (bk) {
                boundaryAdd(v, mk);
                if (bPrev)
                    boundaryAdd(v, mPrev);
            } else if (bPrev) {
                boundaryAdd(v, mPrev);
            } else if (buf[v].count >= 0) {
                KyVertBuf& b = buf[v];
                kyAdd(b.face, kyLoad(facePts[i]));
                kyAdd(b.mid, mPrev + mk);
                ++b.count;
            }
            mPrev = mk;
            bPrev = bk;
        }
    }
    // A vertex that no patch uses has count 0 and keeps its position.
    for (int v = 0; v < V; ++v) {
        const KyVertBuf& b = buf[v];
        if (b.count > 0) {
            const float n = float(b.count);
            const float inv = 1.0f / n;
            const KyV3 face{b.face[0], b.face[1], b.face[2]};
            const KyV3 mid{b.mid[0], b.mid[1], b.mid[2]};
            // Each edge midpoint was added by the two corners beside it, so mid * inv is twice
            // their mean. With n = 4, face points at 0, midpoints at 4 and the old vertex at 8,
            // the result is (0 + 8 + 8) / 4 = 4.
            kyStore(pos[v], (face * inv + mid * inv + kyLoad(pos[v]) * (n - 3.0f)) * inv);
        } else if (b.count < 0) {
            const float k = float(-b.count);
            const KyV3 mid{b.mid[0], b.mid[1], b.mid[2]};
            // Twice the mean midpoint plus the old position, over three: midpoints at 3 and 6
            // around a vertex at 0 give (9 + 0) / 3 = 3.
            kyStore(pos[v], (mid * (2.0f / k) + kyLoad(pos[v])) * (1.0f / 3.0f));
        }
    }
    m_vertBufs.reset();

    // Children: face point, entering edge point, old corner, leaving edge point.
    const int edgeUVBase = U + P;
    const int extraBase = U + P + E;
    int out = 0;
    for (int i = 0; i < P; ++i) {
        const KySubDPatch& p = patches[i];
        const bool tri = kyIsTriangle(p);
        const int n = tri ? 3 : 4;
        int sideUV[4];
        for (int s = 0; s < 4; ++s)
            sideUV[s] = edgeUVBase + p.edges[s];
        // The second side of a seam: each child corner on it takes a value of its own at the
        // midpoint of this patch's UVs there.
        const auto uvOfSide = [&](int s) {
            const KySubDEdge& e = edges[p.edges[s]];
            // Only the second side takes an extra, recognised by its packed reference; the first
            // keeps the edge's entry. The test against m_X keeps writes inside the list.
            if (!(e.flags & KySubDEdge::UVSeamFlag) || e.side2 != 4 * i + s || m_extrasTaken >= m_X)
                return sideUV[s];
            float a[2];
            float b[2];
            uvAt(p.uvs[s], a);
            uvAt(p.uvs[(s + 1) & 3], b);
            const int idx = extraBase + m_extrasTaken++;
            newUVs[2 * idx] = (a[0] + b[0]) * 0.5f;
            newUVs[2 * idx + 1] = (a[1] + b[1]) * 0.5f;
            return idx;
        };
        for (int c = 0; c < n; ++c) {
            // The child at corner c lies between the sides entering and leaving it. For a triangle
            // these are (3, 0), (0, 1) and (1, 3), which passes over the collapsed side 2.
            int enter = c == 0 ? 3 : c - 1;
            int leave = c;
            if (tri && c == 2)
                leave = 3;
            KySubDPatch& child = children[out++];
            child.flags = p.flags;
            child.material = p.material;
            child.faceGroup = p.faceGroup;
            // Indices follow the position layout: with V = 8 and P = 6, the face point of patch 2
            // is 10 and the point of edge 5 is 19.
            child.verts[0] = V + i;
            child.verts[1] = V + P + p.edges[enter];
            child.verts[2] = p.verts[c];
            child.verts[3] = V + P + p.edges[leave];
            child.uvs[0] = U + i;
            child.uvs[1] = uvOfSide(enter);
            child.uvs[2] = p.uvs[c];
            child.uvs[3] = uvOfSide(leave);
            // Normals are numbered like the vertices. The edge slots are merely zeroed, so the
            // children need a new edge table before another pass.
            for (int k = 0; k < 4; ++k) {
                child.normals[k] = child.verts[k];
                child.edges[k] = 0;
            }
        }
    }
    return out;
}
