// The container templates against the standard library on the hot paths: filling a pre-sized
// array, indexed reads and bisection. The arrays grow linearly by design; the default-growth runs
// record what that costs a caller who does not pre-size (KY_BENCH_LONG=1 adds a million appends).
#include "base/kytarray.h"
#include "base/kytsimplearray.h"
#include "base/kytsortedarray.h"

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <QtCore/QtGlobal>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kyBenchCount = 1 << 20;

void BM_VectorAppendReserved(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<int> v;
        v.reserve(kyBenchCount);
        for (int i = 0; i < kyBenchCount; ++i)
            v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
}

void BM_SimpleArrayAppendPreSized(benchmark::State& state)
{
    for (auto _ : state) {
        KyTSimpleArray<int> a;
        a.preSize(kyBenchCount);
        for (int i = 0; i < kyBenchCount; ++i)
            a.append(i);
        benchmark::DoNotOptimize(a.getValues());
    }
}

void BM_TArrayAppendPreSized(benchmark::State& state)
{
    for (auto _ : state) {
        KyTArray<int> a;
        a.preSize(kyBenchCount);
        for (int i = 0; i < kyBenchCount; ++i)
            a.append(i);
        benchmark::DoNotOptimize(a.getValues());
    }
}

template <class Array>
Array kyBenchFilled()
{
    Array a;
    a.preSize(kyBenchCount);
    for (int i = 0; i < kyBenchCount; ++i)
        a.append(i);
    return a;
}

void BM_VectorIndexedRead(benchmark::State& state)
{
    std::vector<int> v(kyBenchCount);
    for (int i = 0; i < kyBenchCount; ++i)
        v[size_t(i)] = i;
    for (auto _ : state) {
        long long sum = 0;
        for (int i = 0; i < int(v.size()); ++i)
            sum += v[size_t(i)];
        benchmark::DoNotOptimize(sum);
    }
}

template <class Array>
void kyBenchIndexedRead(benchmark::State& state)
{
    const Array a = kyBenchFilled<Array>();
    for (auto _ : state) {
        long long sum = 0;
        for (int i = 0; i < a.count(); ++i)
            sum += a[i];
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SimpleArrayIndexedRead(benchmark::State& state)
{
    kyBenchIndexedRead<KyTSimpleArray<int>>(state);
}

void BM_TArrayIndexedRead(benchmark::State& state)
{
    kyBenchIndexedRead<KyTArray<int>>(state);
}

std::vector<int> kyBenchProbes()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 2 * kyBenchCount);
    std::vector<int> probes(4096);
    for (int& p : probes)
        p = pick(random);
    return probes;
}

void BM_LowerBound(benchmark::State& state)
{
    std::vector<int> v(kyBenchCount);
    for (int i = 0; i < kyBenchCount; ++i)
        v[size_t(i)] = 2 * i;
    const std::vector<int> probes = kyBenchProbes();
    for (auto _ : state) {
        long long found = 0;
        for (int p : probes)
            found += std::lower_bound(v.begin(), v.end(), p) - v.begin();
        benchmark::DoNotOptimize(found);
    }
}

void BM_SortedArrayFindPosition(benchmark::State& state)
{
    KyTSortedArray<int> sorted;
    KyTBlockArray<int> blocks(1 << 16);
    for (int i = 0; i < kyBenchCount; ++i)
        blocks.append(2 * i);
    sorted = blocks;
    const std::vector<int> probes = kyBenchProbes();
    for (auto _ : state) {
        long long found = 0;
        for (int p : probes) {
            int index = 0;
            sorted.findPosition(p, index);
            found += index;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_SimpleArrayAppendDefaultGrowth(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        KyTSimpleArray<int> a;
        for (int i = 0; i < n; ++i)
            a.append(i);
        benchmark::DoNotOptimize(a.getValues());
    }
}

void BM_TArrayAppendDefaultGrowth(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        KyTArray<int> a;
        for (int i = 0; i < n; ++i)
            a.append(i);
        benchmark::DoNotOptimize(a.getValues());
    }
}

} // namespace

BENCHMARK(BM_VectorAppendReserved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimpleArrayAppendPreSized)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TArrayAppendPreSized)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorIndexedRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimpleArrayIndexedRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TArrayIndexedRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LowerBound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortedArrayFindPosition)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv)
{
    // Without pre-sizing, growth by the default step copies the array again every 16 (or 8)
    // elements, so the cost grows with the square of the count: a million appends copy 140 to
    // 280 GB and take from tens of seconds to several minutes on one core, against well under a
    // millisecond pre-sized. Those runs are made when KY_BENCH_LONG is set; the brief runs stop at
    // 64K elements.
    std::vector<int> sizes = {1 << 14, 1 << 16};
    if (qEnvironmentVariableIsSet("KY_BENCH_LONG"))
        sizes.push_back(kyBenchCount);
    for (int n : sizes) {
        benchmark::RegisterBenchmark("BM_SimpleArrayAppendDefaultGrowth", BM_SimpleArrayAppendDefaultGrowth)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("BM_TArrayAppendDefaultGrowth", BM_TArrayAppendDefaultGrowth)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    // The default-growth runs have no peer of their size: their figure is their own time.
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_SimpleArrayAppendPreSized", "BM_VectorAppendReserved"},
                                {"BM_TArrayAppendPreSized", "BM_VectorAppendReserved"},
                                {"BM_SimpleArrayIndexedRead", "BM_VectorIndexedRead"},
                                {"BM_TArrayIndexedRead", "BM_VectorIndexedRead"},
                                {"BM_SortedArrayFindPosition", "BM_LowerBound"}});
}
