// The Catmull-Clark pass against OpenSubdiv in the same run, on the same closed quad tori with
// one UV seam in each direction: 316 × 316 quads at level 2, and 100 × 100 quads at levels 1 to
// 3. Ours runs from the subdivision mesh made from the polygon mesh (a modifiable copy, the edge
// table, positions and UVs); OpenSubdiv's from the topology descriptor to the last level's
// positions and face-varying UVs (linear face-varying interpolation, the pass's UV rule). Normals
// are left out of both.
#include "base/kytsharedpointer.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kysubdmesh.h"

#include "kybenchpeers.h"

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>

#include <malloc.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace OpenSubdiv;

// rows × columns quads on a torus; UV (r, c) for r in [0, rows], c in [0, columns], so the UVs
// part along one row and one column.
struct KyTorus
{
    int rows;
    int columns;
    std::vector<float> positions;
    std::vector<float> uvs;
    std::vector<int> counts;
    std::vector<int> verts;
    std::vector<int> uvIndices;

    KyTorus(int r, int c)
        : rows(r)
        , columns(c)
    {
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const double u = 2 * M_PI * i / rows;
                const double v = 2 * M_PI * j / columns;
                positions.push_back(float((3 + std::cos(v)) * std::cos(u)));
                positions.push_back(float((3 + std::cos(v)) * std::sin(u)));
                positions.push_back(float(std::sin(v)));
            }
        }
        for (int i = 0; i <= rows; ++i) {
            for (int j = 0; j <= columns; ++j) {
                uvs.push_back(float(i) / float(rows));
                uvs.push_back(float(j) / float(columns));
            }
        }
        const int di[4] = {0, 1, 1, 0};
        const int dj[4] = {0, 0, 1, 1};
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                counts.push_back(4);
                for (int k = 0; k < 4; ++k) {
                    verts.push_back(((i + di[k]) % rows) * columns + (j + dj[k]) % columns);
                    uvIndices.push_back((i + di[k]) * (columns + 1) + j + dj[k]);
                }
            }
        }
    }
};

const KyTorus& kyTorus(int rows, int columns)
{
    static std::map<std::pair<int, int>, std::unique_ptr<KyTorus>> tori;
    auto& t = tori[{rows, columns}];
    if (!t)
        t = std::make_unique<KyTorus>(rows, columns);
    return *t;
}

// The torus as the subdivision shapes hold it: converted from a polygon mesh.
KySubDMesh* kySubDTorus(int rows, int columns)
{
    static std::map<std::pair<int, int>, KyTSharedPointer<KySubDMesh>> meshes;
    KyTSharedPointer<KySubDMesh>& m = meshes[{rows, columns}];
    if (m)
        return m;
    const KyTorus& t = kyTorus(rows, columns);
    KyTSharedPointer<KyPolyMesh> poly(new KyPolyMesh);
    for (size_t v = 0; v < t.positions.size(); v += 3)
        poly->addVertex(t.positions[v], t.positions[v + 1], t.positions[v + 2]);
    poly->beginEdit();
    for (size_t i = 0; i < t.uvs.size(); i += 2)
        poly->getUVs()->appendPnt2Value(&t.uvs[i]);
    for (size_t f = 0; f < t.counts.size(); ++f) {
        poly->startFace();
        for (int k = 0; k < 4; ++k)
            poly->addFaceEdge(t.verts[4 * f + size_t(k)], t.uvIndices[4 * f + size_t(k)]);
        poly->finishFace();
    }
    poly->finishEdit();
    m = new KySubDMesh;
    m->fromPolyMesh(poly);
    return m;
}

struct KyOsdPoint3
{
    float p[3];
    void Clear(void* = nullptr) { p[0] = p[1] = p[2] = 0.0f; }
    void AddWithWeight(const KyOsdPoint3& s, float w)
    {
        p[0] += w * s.p[0];
        p[1] += w * s.p[1];
        p[2] += w * s.p[2];
    }
};

struct KyOsdPoint2
{
    float p[2];
    void Clear(void* = nullptr) { p[0] = p[1] = 0.0f; }
    void AddWithWeight(const KyOsdPoint2& s, float w)
    {
        p[0] += w * s.p[0];
        p[1] += w * s.p[1];
    }
};

void kyOsdRun(benchmark::State& state, int rows, int columns, int level)
{
    const KyTorus& t = kyTorus(rows, columns);
    long quads = 0;
    const auto once = [&] {
        Far::TopologyDescriptor desc;
        desc.numVertices = rows * columns;
        desc.numFaces = int(t.counts.size());
        desc.numVertsPerFace = t.counts.data();
        desc.vertIndicesPerFace = t.verts.data();
        Far::TopologyDescriptor::FVarChannel channel;
        channel.numValues = int(t.uvs.size() / 2);
        channel.valueIndices = t.uvIndices.data();
        desc.numFVarChannels = 1;
        desc.fvarChannels = &channel;
        Sdc::Options options;
        options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
        options.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_ALL);
        using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
        std::unique_ptr<Far::TopologyRefiner> refiner(Factory::Create(desc, Factory::Options(Sdc::SCHEME_CATMARK, options)));
        Far::TopologyRefiner::UniformOptions uniform(level);
        uniform.fullTopologyInLastLevel = false;
        refiner->RefineUniform(uniform);
        std::vector<KyOsdPoint3> points(size_t(refiner->GetNumVerticesTotal()));
        std::vector<KyOsdPoint2> uvs(size_t(refiner->GetNumFVarValuesTotal(0)));
        std::memcpy(points.data(), t.positions.data(), t.positions.size() * sizeof(float));
        std::memcpy(uvs.data(), t.uvs.data(), t.uvs.size() * sizeof(float));
        Far::PrimvarRefiner primvar(*refiner);
        KyOsdPoint3* src = points.data();
        KyOsdPoint2* srcUV = uvs.data();
        for (int l = 1; l <= level; ++l) {
            KyOsdPoint3* dst = src + refiner->GetLevel(l - 1).GetNumVertices();
            KyOsdPoint2* dstUV = srcUV + refiner->GetLevel(l - 1).GetNumFVarValues(0);
            primvar.Interpolate(l, src, dst);
            primvar.InterpolateFaceVarying(l, srcUV, dstUV, 0);
            src = dst;
            srcUV = dstUV;
        }
        quads = refiner->GetLevel(level).GetNumFaces();
        benchmark::DoNotOptimize(src);
        benchmark::DoNotOptimize(srcUV);
    };
    // One untimed run first: the heap has grown to the working size before timing starts, for
    // both sides alike.
    once();
    for (auto _ : state)
        once();
    state.counters["quads"] = double(quads);
}

void kySubDRun(benchmark::State& state, int rows, int columns, int level)
{
    KySubDMesh* mesh = kySubDTorus(rows, columns);
    long quads = 0;
    const auto once = [&] {
        KyTSharedPointer<KyVertexMesh> copy(mesh->getModifiableGeom(false));
        auto* subd = static_cast<KySubDMesh*>(copy.getPointer());
        subd->subdivideCatmullClark(level);
        quads = subd->getNumPatches();
        benchmark::DoNotOptimize(subd->getVerticesPtr());
        benchmark::DoNotOptimize(subd->getUVs());
    };
    once();
    for (auto _ : state)
        once();
    state.counters["quads"] = double(quads);
}

void BM_OsdTorus316(benchmark::State& state)
{
    kyOsdRun(state, 316, 316, 2);
}

void BM_SubDTorus316(benchmark::State& state)
{
    kySubDRun(state, 316, 316, 2);
}

void BM_OsdTorus100(benchmark::State& state)
{
    kyOsdRun(state, 100, 100, int(state.range(0)));
}

void BM_SubDTorus100(benchmark::State& state)
{
    kySubDRun(state, 100, 100, int(state.range(0)));
}

} // namespace

BENCHMARK(BM_OsdTorus316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubDTorus316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OsdTorus100)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubDTorus100)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Blocks of megabytes stay in the heap for both sides of a pair, so that neither pays for
    // fresh pages on every iteration.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // The pass shows the busy cursor, which needs the toolkit's application.
    QGuiApplication app(argc, argv);
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_SubDTorus316", "BM_OsdTorus316"}, {"BM_SubDTorus100", "BM_OsdTorus100"}});
}
