// Node transforms along a 1000-deep chain and a 1000-child fan under one root.
//
// After the root changed, the first getWSTransform of the leaf refills every kept transform down
// the chain (BM_ChainRefill); its floor is a plain loop composing 1000 KyMatrix3. Wanted: within
// 3x of the floor. A kept transform asked for again (BM_ChainCached) costs a copy of the triple;
// wanted: within 2x of copying one. A time other than the scene time walks the chain without
// keeping anything (BM_ChainOtherTime), against the same floor. BM_FanRefill asks each of the
// 1000 children once after the root changed, against 1000 compositions.
//
// Each case times itself and its peer in the same iterations and prints both, per query, and the
// ratio. The counts are fixed: changing the root tells the whole chain, which is not what is
// measured but takes most of the time.
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"

#include "kybenchcore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kyBenchLength = 1000;
// Cached queries are timed in batches, so the clock's own cost stays out of the figure.
constexpr int kyBenchBatch = 1000;

using KyBenchClock = std::chrono::steady_clock;

struct KyBenchTriple
{
    KyVec3 pos;
    KyQuat rot;
    KyMatrix3 scale;
};

// Nodes under one root, either each below the one before or all side by side.
struct KyBenchNodes
{
    std::vector<std::unique_ptr<KyNode>> nodes;

    explicit KyBenchNodes(bool chain)
    {
        for (int i = 0; i <= kyBenchLength; ++i) {
            auto node = std::make_unique<KyNode>();
            node->getXPosControl()->setValue(0, 0.01f * float(i));
            node->getYRotControl()->setValue(0, 0.5f);
            node->setOrigin(KyVec3(0, 0.001f * float(i), 0));
            if (i > 0)
                (chain ? nodes.back() : nodes.front())->addNodeChild(node.get());
            nodes.push_back(std::move(node));
        }
    }
    KyNode& root() { return *nodes.front(); }
    KyNode& leaf() { return *nodes.back(); }
};

// The arithmetic floor: 1000 matrices composed one after another.
struct KyBenchFloor
{
    std::vector<KyMatrix3> matrices;

    KyBenchFloor()
    {
        for (int i = 0; i < kyBenchLength; ++i) {
            KyMatrix3 m;
            m.rotate(KyQuat(KyVec3(0, -1, 0), 0.01f));
            m.translate(KyVec3(0.01f * float(i), 0, 0));
            matrices.push_back(m);
        }
    }
    KyMatrix3 compose() const
    {
        KyMatrix3 m;
        for (const KyMatrix3& next : matrices)
            m *= next;
        return m;
    }
};

double kyBenchSeconds(KyBenchClock::time_point from)
{
    return std::chrono::duration<double>(KyBenchClock::now() - from).count();
}

void kyBenchReport(benchmark::State& state, double own, double peer, double perIteration)
{
    const double n = double(state.iterations()) * perIteration;
    state.counters["own_ns"] = own / n * 1e9;
    state.counters["peer_ns"] = peer / n * 1e9;
    state.counters["ratio"] = own / peer;
}

void kyBenchTouchRoot(KyNode& root, int i)
{
    root.getZPosControl()->setValue(0, float(i & 1));
}

// Times query after before, against the floor, in each iteration.
template <typename Before, typename Query>
void kyBenchAgainstFloor(benchmark::State& state, Before before, Query query)
{
    const KyBenchFloor floor;
    double own = 0, peer = 0;
    int i = 0;
    for (auto _ : state) {
        before(++i);
        auto start = KyBenchClock::now();
        query();
        const double seconds = kyBenchSeconds(start);
        own += seconds;
        start = KyBenchClock::now();
        KyMatrix3 m = floor.compose();
        benchmark::DoNotOptimize(m);
        peer += kyBenchSeconds(start);
        state.SetIterationTime(seconds);
    }
    kyBenchReport(state, own, peer, 1);
}

void BM_ChainRefill(benchmark::State& state)
{
    KyBenchNodes chain(true);
    KyBenchTriple t;
    kyBenchAgainstFloor(
        state, [&](int i) { kyBenchTouchRoot(chain.root(), i); },
        [&] {
            chain.leaf().getWSTransform(t.pos, t.rot, t.scale);
            benchmark::DoNotOptimize(t);
        });
}
BENCHMARK(BM_ChainRefill)->UseManualTime()->Iterations(300);

void BM_ChainCached(benchmark::State& state)
{
    KyBenchNodes chain(true);
    KyBenchTriple t;
    chain.leaf().getWSTransform(t.pos, t.rot, t.scale);
    const KyBenchTriple kept = t;
    double own = 0, peer = 0;
    for (auto _ : state) {
        auto start = KyBenchClock::now();
        for (int k = 0; k < kyBenchBatch; ++k) {
            chain.leaf().getWSTransform(t.pos, t.rot, t.scale);
            benchmark::DoNotOptimize(t);
        }
        const double seconds = kyBenchSeconds(start);
        own += seconds;
        start = KyBenchClock::now();
        for (int k = 0; k < kyBenchBatch; ++k) {
            benchmark::DoNotOptimize(kept);
            t = kept;
            benchmark::DoNotOptimize(t);
        }
        peer += kyBenchSeconds(start);
        state.SetIterationTime(seconds);
    }
    kyBenchReport(state, own, peer, kyBenchBatch);
}
BENCHMARK(BM_ChainCached)->UseManualTime()->Iterations(300);

void BM_ChainOtherTime(benchmark::State& state)
{
    KyBenchNodes chain(true);
    const KyTime other = kyScene->getTime() + 1;
    KyBenchTriple t;
    kyBenchAgainstFloor(
        state, [](int) {},
        [&] {
            chain.leaf().getWSTransform(other, t.pos, t.rot, t.scale);
            benchmark::DoNotOptimize(t);
        });
}
BENCHMARK(BM_ChainOtherTime)->UseManualTime()->Iterations(300);

void BM_FanRefill(benchmark::State& state)
{
    KyBenchNodes fan(false);
    KyBenchTriple t;
    kyBenchAgainstFloor(
        state, [&](int i) { kyBenchTouchRoot(fan.root(), i); },
        [&] {
            for (size_t k = 1; k < fan.nodes.size(); ++k) {
                fan.nodes[k]->getWSTransform(t.pos, t.rot, t.scale);
                benchmark::DoNotOptimize(t);
            }
        });
}
BENCHMARK(BM_FanRefill)->UseManualTime()->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {});
}
