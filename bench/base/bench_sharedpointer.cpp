// A shared pointer taking a hold on a shared object, against the bare count it keeps: pointing one
// at an object also takes the object from the scripts when a script made it, which costs a look
// at the object's interpreter record on every hold taken from a raw pointer.
#include "base/kytsharedpointer.h"
#include "shapes/kymap.h"

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kyBenchHolds = 1 << 16;

// The bare count: what a hold was before it took anything from scripts.
void BM_CountedByHand(benchmark::State& state)
{
    KyTSharedPointer<KyMap> keep(new KyMap);
    KyMap* map = keep;
    for (auto _ : state) {
        for (int i = 0; i < kyBenchHolds; ++i) {
            map->ref();
            benchmark::DoNotOptimize(map);
            map->unref();
        }
    }
}

// A hold from the raw pointer, as a holder stores what a slot was given.
void BM_HeldFromRawPointer(benchmark::State& state)
{
    KyTSharedPointer<KyMap> keep(new KyMap);
    KyMap* map = keep;
    for (auto _ : state) {
        for (int i = 0; i < kyBenchHolds; ++i) {
            KyTSharedPointer<KyMap> hold(map);
            benchmark::DoNotOptimize(hold.getPointer());
        }
    }
}

// A copy of a hold, which takes nothing: the arrays and lists of holders copy these.
void BM_HeldFromCopy(benchmark::State& state)
{
    KyTSharedPointer<KyMap> keep(new KyMap);
    for (auto _ : state) {
        for (int i = 0; i < kyBenchHolds; ++i) {
            KyTSharedPointer<KyMap> hold(keep);
            benchmark::DoNotOptimize(hold.getPointer());
        }
    }
}

} // namespace

BENCHMARK(BM_CountedByHand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldFromRawPointer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldFromCopy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_HeldFromRawPointer", "BM_CountedByHand"}, {"BM_HeldFromCopy", "BM_CountedByHand"}});
}
