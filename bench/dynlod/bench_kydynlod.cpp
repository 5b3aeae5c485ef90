// The level-of-detail building, beside its peer in the same run:
//  - buildPropLevel of a level of 100,000 vertices (every other quad of the base) onto a base of
//    100,000 vertices, matched through the grid, against the plain search in index order of the
//    same vertices alone (the faces it would copy on top are not counted, so the ratio is, if
//    anything, too kind to the search). Targets: the same map, at least 100x faster, under 1 s.
// The suite runs both on a small fixture; run bench_dynlod by hand for the figures.
#include "kydynlodmeshbuilder.h"

#include "properties/kybenchcore.h"

#include "render/kydefaultmaterial.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A side x side grid of vertices 1 cm apart; full keeps every quad, otherwise every other one.
KyPolyShape* kyBenchGridShape(int side, bool full)
{
    auto* shape = new KyPolyShape;
    auto* material = new KyDefaultMaterial;
    material->setObjectName(QStringLiteral("Skin"));
    shape->addMaterial(material);
    auto* mesh = new KyPolyMesh;
    shape->setPolyMesh(mesh);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            mesh->addVertex(float(x), float(y), 0.0f);
    mesh->beginEdit(true);
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            if (!full && (x + y) % 2)
                continue;
            mesh->startFace();
            for (const int v : {y * side + x, y * side + x + 1, (y + 1) * side + x + 1, (y + 1) * side + x})
                mesh->addFaceEdge(v, 0);
            mesh->finishFace();
        }
    }
    mesh->finishEdit();
    return shape;
}

int kyBenchSide()
{
    return kyBenchSize(317, 40);
}

struct KyBenchMeshes
{
    KyBenchMeshes()
        : base(kyBenchGridShape(kyBenchSide(), true))
        , level(kyBenchGridShape(kyBenchSide(), false))
    {
    }
    std::unique_ptr<KyPolyShape> base;
    std::unique_ptr<KyPolyShape> level;
};

KyBenchMeshes& kyBenchMeshes()
{
    static KyBenchMeshes meshes;
    return meshes;
}

void BM_BuildPropLevel(benchmark::State& state)
{
    KyBenchMeshes& m = kyBenchMeshes();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KyMRMShape> mrm(KyDynLodMeshBuilder::convertToMRMShape(m.base.get()));
        state.ResumeTiming();
        KyDynLodMeshBuilder::buildPropLevel(m.level.get(), mrm.get(), QStringLiteral("low"));
        state.PauseTiming();
        if (mrm->getMRMMesh()->getNumQuads() != m.level->getPolyMesh()->getNumQuads())
            state.SkipWithError("the level lost faces");
        mrm.reset();
        state.ResumeTiming();
    }
    const std::vector<int> grid =
        KyDynLodMeshBuilder::matchVertices(m.level->getPolyMesh(), m.base->getPolyMesh());
    for (int i = 0; i < int(grid.size()); ++i) {
        if (grid[size_t(i)] != i) {
            state.SkipWithError("the grid gave another map");
            break;
        }
    }
    state.counters["vertices"] = double(m.base->getPolyMesh()->getNumVertices());
}
BENCHMARK(BM_BuildPropLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridMatch(benchmark::State& state)
{
    KyBenchMeshes& m = kyBenchMeshes();
    for (auto _ : state) {
        std::vector<int> map = KyDynLodMeshBuilder::matchVertices(m.level->getPolyMesh(), m.base->getPolyMesh());
        benchmark::DoNotOptimize(map.data());
    }
}
BENCHMARK(BM_GridMatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LinearMatch(benchmark::State& state)
{
    KyBenchMeshes& m = kyBenchMeshes();
    std::vector<int> map;
    for (auto _ : state) {
        map = KyDynLodMeshBuilder::matchVerticesLinear(m.level->getPolyMesh(), m.base->getPolyMesh());
        benchmark::DoNotOptimize(map.data());
    }
    if (map != KyDynLodMeshBuilder::matchVertices(m.level->getPolyMesh(), m.base->getPolyMesh()))
        state.SkipWithError("the search and the grid differ");
}
BENCHMARK(BM_LinearMatch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_BuildPropLevel", "BM_LinearMatch"}, {"BM_GridMatch", "BM_LinearMatch"}}, [] {
        kyBenchMeshes().base.reset();
        kyBenchMeshes().level.reset();
    });
}
