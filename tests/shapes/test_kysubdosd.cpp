// Catmull-Clark on closed meshes against OpenSubdiv's uniform Catmark refinement, where the two
// rule sets agree: every face, edge and vertex point after one pass by what it was made from, and
// the positions of the patches after two and three passes.
#include "kysubdtestmeshes.h"

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace {

using namespace OpenSubdiv;

// The value type that PrimvarRefiner works on. The refiner needs only Clear and AddWithWeight: it
// clears a destination point, then adds its source points, each multiplied by its weight.
struct KyOsdPoint
{
    float p[3];
    void Clear(void* = nullptr) { p[0] = p[1] = p[2] = 0.0f; }
    void AddWithWeight(const KyOsdPoint& src, float w)
    {
        for (int i = 0; i < 3; ++i)
            p[i] += w * src.p[i];
    }
};

struct KyOsdMesh
{
    const char* name;
    std::vector<KyVec3> points;
    // Triangles repeat their third corner.
    std::vector<std::array<int, 4>> faces;
};

std::vector<KyOsdMesh> kyOsdMeshes()
{
    // The centre of the face x + y + z = 1 is (1/3, 1/3, 1/3). With 0.6 the split points lie
    // outside the octahedron, so the small triangles around them are not flat.
    const float s = 0.6f;
    return {
        {"cube", kyTestCubePoints(), kyTestCubeFaces()},
        {"octahedron",
         {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
         {{0, 2, 4, 4}, {2, 1, 4, 4}, {1, 3, 4, 4}, {3, 0, 4, 4}, {2, 0, 5, 5}, {1, 2, 5, 5}, {3, 1, 5, 5}, {0, 3, 5, 5}}},
        {"prism",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
         {{0, 2, 1, 1}, {3, 4, 5, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}}},
        // An octahedron with two neighbouring faces split at their centres: valences 3 (the
        // centres), 4, 5 and 6 (the vertices the split faces share).
        {"valences 3 to 6",
         {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {s, s, s}, {-s, s, s}},
         {{0, 2, 6, 6}, {2, 4, 6, 6}, {4, 0, 6, 6}, {2, 1, 7, 7}, {1, 4, 7, 7}, {4, 2, 7, 7},
          {1, 3, 4, 4}, {3, 0, 4, 4}, {2, 0, 5, 5}, {1, 2, 5, 5}, {3, 1, 5, 5}, {0, 3, 5, 5}}},
    };
}

// The refiner is kept with the points because its levels give the vertex counts and the child
// indices needed to read them.
struct KyOsdResult
{
    std::unique_ptr<Far::TopologyRefiner> refiner;
    // Every level's vertices, level after level.
    std::vector<KyOsdPoint> points;
    int lastLevelStart = 0;
};

// Builds an OpenSubdiv mesh from the same corner lists, refines it uniformly and interpolates the
// positions down to the given level.
KyOsdResult kyOsdRefine(const KyOsdMesh& mesh, int level)
{
    std::vector<int> counts;
    std::vector<int> indices;
    for (const auto& f : mesh.faces) {
        // A repeated third corner marks a triangle: {0, 2, 4, 4} gives a count of 3 and the
        // indices 0, 2, 4. OpenSubdiv thus sees a true triangle and not a quad with an edge of no
        // length.
        const int n = f[3] == f[2] ? 3 : 4;
        counts.push_back(n);
        indices.insert(indices.end(), f.begin(), f.begin() + n);
    }
    // The descriptor only points into counts and indices, so both vectors must stay alive and
    // unchanged until Create has returned.
    Far::TopologyDescriptor desc;
    desc.numVertices = int(mesh.points.size());
    desc.numFaces = int(counts.size());
    desc.numVertsPerFace = counts.data();
    desc.vertIndicesPerFace = indices.data();
    Sdc::Options options;
    // The test meshes are closed, so this boundary rule moves none of their points.
    options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    KyOsdResult r;
    r.refiner.reset(Factory::Create(desc, Factory::Options(Sdc::SCHEME_CATMARK, options)));
    // Refinement has to come before the points are sized, since GetNumVerticesTotal counts only
    // the levels that exist by then.
    r.refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(level));
    r.points.resize(size_t(r.refiner->GetNumVerticesTotal()));
    for (size_t v = 0; v < mesh.points.size(); ++v)
        r.points[v] = {{mesh.points[v].x, mesh.points[v].y, mesh.points[v].z}};
    Far::PrimvarRefiner primvar(*r.refiner);
    KyOsdPoint* src = r.points.data();
    // Each level is computed from the one before it, and its points start right behind that one's.
    // For the cube at level 2, src starts at 0 with 8 vertices, dst at 8 with 26, and the next dst
    // at 34.
    for (int l = 1; l <= level; ++l) {
        KyOsdPoint* dst = src + r.refiner->GetLevel(l - 1).GetNumVertices();
        primvar.Interpolate(l, src, dst);
        src = dst;
    }
    // After the loop src points at the last level written, or at the base points if level is 0.
    // For the cube at level 2 this gives 34.
    r.lastLevelStart = int(src - r.points.data());
    return r;
}

float kyOsdDistance(const KyVec3& a, const KyOsdPoint& b)
{
    return std::sqrt((a.x - b.p[0]) * (a.x - b.p[0]) + (a.y - b.p[1]) * (a.y - b.p[1]) + (a.z - b.p[2]) * (a.z - b.p[2]));
}

} // namespace

// Relies on the order of the points after one pass: the V vertex points, then P face points, then
// one point per base edge. In the cube these are 0 to 7, 8 to 13 and 14 to 25.
TEST(KySubDAgainstOpenSubdiv, OnePassPointByPoint)
{
    for (const KyOsdMesh& m : kyOsdMeshes()) {
        auto mesh = kyTestSubDFaces(m.points, m.faces);
        const int V = int(m.points.size());
        const int P = int(m.faces.size());
        const int E = mesh->getNumEdges();
        // Copied before the pass, because the edge points are looked up by the base mesh's edges,
        // while afterwards the mesh describes the subdivided surface.
        std::vector<KySubDEdge> edges(mesh->getEdgesPtr(), mesh->getEdgesPtr() + E);
        mesh->subdivideCatmullClark(1);
        const KyOsdResult osd = kyOsdRefine(m, 1);
        const Far::TopologyLevel& base = osd.refiner->GetLevel(0);
        // OpenSubdiv numbers its children differently, so the base level's child queries translate
        // each vertex, face and edge into an index from here.
        const KyOsdPoint* level1 = osd.points.data() + osd.lastLevelStart;
        for (int v = 0; v < V; ++v)
            EXPECT_LT(kyOsdDistance(mesh->getVertex(v), level1[base.GetVertexChildVertex(v)]), 1e-5f) << m.name << " vertex " << v;
        for (int i = 0; i < P; ++i)
            EXPECT_LT(kyOsdDistance(mesh->getVertex(V + i), level1[base.GetFaceChildVertex(i)]), 1e-5f) << m.name << " face " << i;
        int real = 0;
        for (int j = 0; j < E; ++j) {
            // A triangle's repeated corner gives an edge from a vertex to itself, which OpenSubdiv
            // does not have. It still takes a place in the numbering, so the point below is found
            // with j and not with the count of real edges.
            if (edges[size_t(j)].lowVert == edges[size_t(j)].highVert)
                continue;
            ++real;
            const int e = base.FindEdge(edges[size_t(j)].lowVert, edges[size_t(j)].highVert);
            // FindEdge gives a negative index for an unknown pair, which must not reach
            // GetEdgeChildVertex.
            ASSERT_GE(e, 0) << m.name;
            EXPECT_LT(kyOsdDistance(mesh->getVertex(V + P + j), level1[base.GetEdgeChildVertex(e)]), 1e-5f)
                << m.name << " edge " << edges[size_t(j)].lowVert << "-" << edges[size_t(j)].highVert;
        }
        // Finding each edge is not enough: the equal counts also show that none of OpenSubdiv's
        // edges is missing here.
        EXPECT_EQ(real, base.GetNumEdges()) << m.name;
        EXPECT_EQ(mesh->getNumPatches(), osd.refiner->GetLevel(1).GetNumFaces()) << m.name;
        if (std::string(m.name) == "cube") {
            EXPECT_EQ(mesh->getNumPatches(), 24);
            EXPECT_EQ(mesh->getNumVertices(), 26);
        }
    }
}

// After several passes the two numberings have no simple relation, so the points are compared as
// sets of positions, each paired with its nearest free partner.
TEST(KySubDAgainstOpenSubdiv, LevelsTwoAndThreeGiveTheSamePositions)
{
    for (const KyOsdMesh& m : kyOsdMeshes()) {
        for (int level : {2, 3}) {
            auto mesh = kyTestSubDFaces(m.points, m.faces);
            mesh->subdivideCatmullClark(level);
            // The positions the patches use (a triangle's degenerate side leaves an unused point).
            std::set<int> used;
            for (int i = 0; i < mesh->getNumPatches(); ++i)
                used.insert(std::begin(mesh->getPatchesPtr()[i].verts), std::end(mesh->getPatchesPtr()[i].verts));
            const KyOsdResult osd = kyOsdRefine(m, level);
            const int n = osd.refiner->GetLevel(level).GetNumVertices();
            // Equal sizes are required first, so that the search below finds a free partner for
            // each of the n points.
            ASSERT_EQ(int(used.size()), n) << m.name << " level " << level;
            EXPECT_EQ(mesh->getNumPatches(), osd.refiner->GetLevel(level).GetNumFaces()) << m.name;
            std::vector<KyVec3> ours;
            for (int v : used)
                ours.push_back(mesh->getVertex(v));
            // A position may be paired once only. Otherwise two OpenSubdiv points could match the
            // same position and a misplaced one would go unnoticed.
            std::vector<bool> taken(ours.size(), false);
            for (int k = 0; k < n; ++k) {
                const KyOsdPoint& q = osd.points[size_t(osd.lastLevelStart + k)];
                size_t best = 0;
                float bestDistance = std::numeric_limits<float>::max();
                for (size_t i = 0; i < ours.size(); ++i) {
                    const float dist = kyOsdDistance(ours[i], q);
                    if (!taken[i] && dist < bestDistance) {
                        bestDistance = dist;
                        best = i;
                    }
                }
                taken[best] = true;
                EXPECT_LT(bestDistance, 1e-5f) << m.name << " level " << level << " point " << k;
            }
        }
    }
}
