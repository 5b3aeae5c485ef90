// Morph evaluation and the delta set's duplicate check against their peers in the same run.
//
// Figure: a 75,000-vertex mesh with 500 morphs: 20 active with 10,000 deltas each, one active
// full-body morph with a delta for every vertex, and 479 at zero. Each iteration copies the rest
// vertices into the working array and applies the morphs onto it.
//   BM_MorphApply: every morph through KyMorph::apply;
//   BM_MorphApplyActive: only the 21 active morphs through KyMorph::apply;
//   BM_MorphZeros: only the 479 at zero, their early exit;
//   BM_SparseLoop: the plain loop v[index[i]] += value * offset[i] over the active morphs' arrays,
//     with no checks and no early exit;
//   BM_Bandwidth: a streaming pass reading the active morphs' delta bytes (16 a delta) and reading
//     and writing the vertex array once per active morph.
// Each starts from the same copy of the rest vertices, which the peers copy too.
// Targets: MorphZeros under 5% of MorphApply; MorphApplyActive within 1.2 times SparseLoop and
// within 2 times Bandwidth.
//
// Duplicate check: BM_AddDeltasChecked/50000 adds 50,000 deltas with the default check (target:
// under 50 ms), BM_AddDeltasLinear/5000 the search from the first delta that the check replaces,
// on 5,000 deltas, beside BM_AddDeltasChecked/5000.
#include "base/kyvec3.h"
#include "elements/kynode.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "shapes/kypolymesh.h"

#include "kybenchcore.h"
#include "kybenchrig.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kyBenchVertices = 75000;
constexpr int kyBenchSparseMorphs = 20;
constexpr int kyBenchSparseDeltas = 10000;
constexpr int kyBenchZeroMorphs = 479;

// The figure: rest vertices, the working mesh and the morphs, made once.
struct KyMorphFigure : KyBenchWorkingMesh
{
    std::vector<std::unique_ptr<KyMorph>> active;
    std::vector<std::unique_ptr<KyMorph>> zeros;
    KyNode node;

    KyMorphFigure()
    {
        std::mt19937 random(30);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        rest.resize(kyBenchVertices);
        for (KyPnt3& p : rest)
            p = KyPnt3(unit(random), unit(random), unit(random));
        mesh = new KyPolyMesh();
        KyPnt3* points = mesh->setVertexArray(kyBenchVertices);
        std::memcpy(points, rest.data(), rest.size() * sizeof(KyPnt3));

        std::uniform_int_distribution<int> vertex(0, kyBenchVertices - 1);
        const auto make = [&](int count, bool everyVertex, float value) {
            auto morph = std::make_unique<KyMorph>();
            KyMorphDeltas* deltas = morph->getDeltas();
            deltas->setVertCount(kyBenchVertices);
            for (int i = 0; i < count; ++i)
                deltas->addDelta(everyVertex ? i : vertex(random), unit(random), unit(random), unit(random), false);
            morph->getValueChannel()->setValue(0, value);
            return morph;
        };
        for (int m = 0; m < kyBenchSparseMorphs; ++m)
            active.push_back(make(kyBenchSparseDeltas, false, 0.05f * float(m + 1)));
        active.push_back(make(kyBenchVertices, true, 0.5f));
        for (int m = 0; m < kyBenchZeroMorphs; ++m)
            zeros.push_back(make(64, false, 0.0f));
    }
};

KyMorphFigure& kyFigure()
{
    return kyBenchFixture<KyMorphFigure>();
}

void BM_MorphApply(benchmark::State& state)
{
    KyMorphFigure& f = kyFigure();
    for (auto _ : state) {
        f.reset();
        // The object's order: the zeros mixed in among the active ones.
        size_t z = 0;
        for (auto& morph : f.active) {
            for (int k = 0; k < 23 && z < f.zeros.size(); ++k)
                f.zeros[z++]->apply(*f.mesh, f.node);
            morph->apply(*f.mesh, f.node);
        }
        for (; z < f.zeros.size(); ++z)
            f.zeros[z]->apply(*f.mesh, f.node);
        benchmark::DoNotOptimize(f.mesh->getVerticesPtr());
    }
}
BENCHMARK(BM_MorphApply)->Unit(benchmark::kMicrosecond);

// One group of the figure's morphs; the active ones start from the rest vertices each time.
void kyApplyGroup(benchmark::State& state, bool active)
{
    KyMorphFigure& f = kyFigure();
    const auto& morphs = active ? f.active : f.zeros;
    for (auto _ : state) {
        if (active)
            f.reset();
        for (auto& morph : morphs)
            morph->apply(*f.mesh, f.node);
        benchmark::DoNotOptimize(f.mesh->getVerticesPtr());
    }
}

void BM_MorphApplyActive(benchmark::State& state)
{
    kyApplyGroup(state, true);
}
BENCHMARK(BM_MorphApplyActive)->Unit(benchmark::kMicrosecond);

void BM_MorphZeros(benchmark::State& state)
{
    kyApplyGroup(state, false);
}
BENCHMARK(BM_MorphZeros)->Unit(benchmark::kMicrosecond);

void BM_SparseLoop(benchmark::State& state)
{
    KyMorphFigure& f = kyFigure();
    struct Arrays
    {
        std::vector<int> index;
        std::vector<KyVec3> offset;
        float value;
    };
    std::vector<Arrays> arrays;
    for (auto& morph : f.active) {
        Arrays a;
        const KyMorphDeltas* deltas = morph->getDeltas();
        for (int i = 0; i < deltas->getNumDeltas(); ++i) {
            a.index.push_back(deltas->getDeltaIndex(i));
            a.offset.push_back(deltas->getDeltaVec(i));
        }
        a.value = float(morph->getValueChannel()->getValue());
        arrays.push_back(std::move(a));
    }
    for (auto _ : state) {
        f.reset();
        KyPnt3* v = f.mesh->getVerticesPtr();
        for (const Arrays& a : arrays) {
            const size_t n = a.index.size();
            for (size_t i = 0; i < n; ++i) {
                KyPnt3& p = v[a.index[i]];
                p.x += a.value * a.offset[i].x;
                p.y += a.value * a.offset[i].y;
                p.z += a.value * a.offset[i].z;
            }
        }
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_SparseLoop)->Unit(benchmark::kMicrosecond);

void BM_Bandwidth(benchmark::State& state)
{
    KyMorphFigure& f = kyFigure();
    // A factor of 1 the compiler cannot see through, so that the vertex pass stays a pass.
    volatile float oneSource = 1.0f;
    const float one = oneSource;
    for (auto _ : state) {
        f.reset();
        float* v = &f.mesh->getVerticesPtr()->x;
        quint64 sink = 0;
        for (auto& morph : f.active) {
            // The delta bytes, read once as words.
            const auto* words = reinterpret_cast<const quint64*>(morph->getDeltas()->getDeltas());
            const int n = morph->getDeltas()->getNumDeltas() * 2;
            quint64 bits = 0;
            for (int i = 0; i < n; ++i)
                bits |= words[i];
            sink ^= bits;
            // The vertex array, read and written once.
            for (int i = 0; i < kyBenchVertices * 3; ++i)
                v[i] *= one;
        }
        benchmark::DoNotOptimize(sink);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_Bandwidth)->Unit(benchmark::kMicrosecond);

// n vertex indices below 2n, about one in five of them repeated.
std::vector<int> kyDeltaVertices(int n)
{
    std::mt19937 random(7);
    std::vector<int> vertices(static_cast<size_t>(n));
    for (int& v : vertices)
        v = int(random() % unsigned(n * 2));
    return vertices;
}

void BM_AddDeltasChecked(benchmark::State& state)
{
    const std::vector<int> vertices = kyDeltaVertices(int(state.range(0)));
    for (auto _ : state) {
        auto* deltas = new KyMorphDeltas();
        deltas->ref();
        for (int v : vertices)
            deltas->addDelta(v, 1.0f, 2.0f, 3.0f);
        benchmark::DoNotOptimize(deltas->getNumDeltas());
        deltas->unref();
    }
}
BENCHMARK(BM_AddDeltasChecked)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The search from the first delta, over the same kind of array the set keeps.
void BM_AddDeltasLinear(benchmark::State& state)
{
    const std::vector<int> vertices = kyDeltaVertices(int(state.range(0)));
    for (auto _ : state) {
        std::vector<KyMorphDelta> deltas;
        for (int v : vertices) {
            bool found = false;
            for (const KyMorphDelta& delta : deltas) {
                if (delta.index == v) {
                    found = true;
                    break;
                }
            }
            if (!found)
                deltas.emplace_back(v, KyVec3(1, 2, 3));
        }
        benchmark::DoNotOptimize(deltas.data());
    }
}
BENCHMARK(BM_AddDeltasLinear)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv,
                            {{"BM_MorphZeros", "BM_MorphApply"},
                             {"BM_MorphApplyActive", "BM_SparseLoop"},
                             {"BM_MorphApplyActive", "BM_Bandwidth"},
                             {"BM_AddDeltasChecked", "BM_AddDeltasLinear/5000"}},
                            [] { kyBenchFixtureHolder<KyMorphFigure>().reset(); });
}
