// The render cache on the renderer's bucket sizes. The last lines of the output are each
// benchmark's ratio to its peer.
//
// An alloc/free pair of a 1 KB (16 × 16) and a 16 KB (64 × 64) bucket from the render cache
// (BM_RenderCacheAllocFree) against glibc's malloc/free of the same size (BM_MallocFree), on one
// thread and on eight at once. Wanted: within twice malloc's time on one thread, and with eight
// threads a total rate no lower than one thread's (the ratio of the eight-thread run to the
// one-thread run, per item of all threads together, at most 1).
//
// Measured on the development machine (8 cores, load 13 to 16 from other builds), medians of five
// repetitions: eight threads 0.36 (1 KB) and 0.27 (16 KB) of one thread's time per bucket, that is
// 2.8 and 3.7 times the rate, since each thread allocates from a pool of its own.
// On one thread, pinned to one core (a later host, AMD EPYC): 26.5 ns a pair for 1 KB against
// malloc's 11.3 ns (2.35 times) and 65.6 ns for 16 KB against 23.3 ns (2.82 times), while the
// block read its map back in words right after writing it in bytes: the wide loads waited for the
// narrow stores (the free's search for the allocation's end, the allocation's search for a free
// unit). With each allocation's length kept at its first unit, the first candidate unit tested on
// its own and the pool index a plain thread variable: 17.8 ns and 37.8 ns, 1.57 and 1.63 times.
// The pools keep their lock, which the frees from the GUI thread need: its exchange is most of
// what is left of the 1 KB pair, as glibc's thread cache takes no lock at all.
#include "render/kyrendercache.h"

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_RenderCacheAllocFree(benchmark::State& state)
{
    const int bytes = int(state.range(0));
    KyRenderCache& cache = KyRenderCache::instance();
    for (auto _ : state) {
        void* p = cache.alloc(bytes);
        benchmark::DoNotOptimize(p);
        cache.free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MallocFree(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0));
    for (auto _ : state) {
        void* p = std::malloc(bytes);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RenderCacheAllocFree)->Arg(1024)->Arg(16384)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_MallocFree)->Arg(1024)->Arg(16384)->Threads(1)->Threads(8)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_RenderCacheAllocFree/1024/real_time/threads:1", "BM_MallocFree/1024/real_time/threads:1"},
                                {"BM_RenderCacheAllocFree/16384/real_time/threads:1", "BM_MallocFree/16384/real_time/threads:1"},
                                {"BM_RenderCacheAllocFree/1024/real_time/threads:8", "BM_MallocFree/1024/real_time/threads:8"},
                                {"BM_RenderCacheAllocFree/16384/real_time/threads:8", "BM_MallocFree/16384/real_time/threads:8"},
                                {"BM_RenderCacheAllocFree/1024/real_time/threads:8", "BM_RenderCacheAllocFree/1024/real_time/threads:1"},
                                {"BM_RenderCacheAllocFree/16384/real_time/threads:8", "BM_RenderCacheAllocFree/16384/real_time/threads:1"}});
}
