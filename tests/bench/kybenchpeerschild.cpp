// Two benchmarks, the first set against the second, and a note of the program's own beside the
// ratio: what the peer reporter's tests run under each output flag.
#include "kybenchpeers.h"

#include <cstdint>

namespace {

uint64_t sum(int64_t n)
{
    uint64_t s = 0;
    for (int64_t i = 0; i < n; ++i)
        benchmark::DoNotOptimize(s += uint64_t(i));
    return s;
}

void BM_Subject(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sum(2 * state.range(0)));
}
BENCHMARK(BM_Subject)->Arg(64);

void BM_Peer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sum(state.range(0)));
}
BENCHMARK(BM_Peer)->Arg(64);

} // namespace

int main(int argc, char** argv)
{
    const int rc = kyBenchRunWithPeers(argc, argv, {{"BM_Subject", "BM_Peer"}});
    kyBenchNote("note of the program: %d", 42);
    return rc;
}
