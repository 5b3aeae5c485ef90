// Driving controllers on the evaluation path.
//
// ERC links: getValue(t) of one animatable float property with 20 keys, at random times, driven
// through a chain of 0 to 5 ERC links whose sources are plain dials (BM_ERCLinkChain/<links>); the
// run with 0 links is the property without controllers. Wanted: each link adds at most 30 ns to
// an evaluation. Measured on the development machine: 23 ns without links and 88 ns with five, so
// about 13 ns a link (32 ns and 146 ns, 23 ns a link, while the machine was loaded).
//
// The same over 1000 such properties asked in random order (BM_ERCLinkChainScene/<links>), as a
// scene evaluates its figures' dials: every link is then a cache miss of its own, and each adds
// about 40 ns there (the same machine: 40 ns without links, 260 ns with five).
//
// Expressions: getValue(t) of the same properties with one numeric expression "value = value * 2"
// in the chain (BM_NumericExpression), against the same properties without it. Wanted: at most
// 5 µs an evaluation; measured: about 1.6 µs. Expressions run script code and so do not belong
// on per-frame paths of thousands of properties; ERC links do.
#include "properties/kyerclink.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericexpression.h"

#include "kybenchcore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kyBenchDriven = 1000;
constexpr int kyBenchDrivenKeys = 20;
constexpr int kyBenchDrivenQueries = 1 << 16;

// The driven properties, the dials their links read, and the times they are asked for.
struct KyBenchDriven
{
    std::vector<std::unique_ptr<KyFloatProperty>> dials;
    std::vector<std::unique_ptr<KyFloatProperty>> properties;
    std::vector<KyTime> times;

    // Links ERC links on each of count properties, or an expression when links is negative.
    KyBenchDriven(int links, int count)
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> value(-10.0f, 10.0f);
        for (int i = 0; i < 5; ++i)
            dials.push_back(std::make_unique<KyFloatProperty>(QStringLiteral("Dial"), true, false, value(random)));
        for (int p = 0; p < count; ++p) {
            auto prop = std::make_unique<KyFloatProperty>(QStringLiteral("Driven"), true, false, 0.0f);
            for (int k = 0; k < kyBenchDrivenKeys; ++k)
                prop->setValue(KyTime(k * 100), value(random));
            if (links < 0)
                prop->insertController(new KyNumericExpression(QStringLiteral("value = value * 2")));
            for (int l = 0; l < links; ++l)
                prop->insertController(new KyERCLink(dials[size_t(l)].get(), 0.5, 0.25));
            properties.push_back(std::move(prop));
        }
        std::uniform_int_distribution<int> time(-50, kyBenchDrivenKeys * 100 + 50);
        for (int q = 0; q < kyBenchDrivenQueries; ++q)
            times.push_back(time(random));
    }
};

void kyBenchEvaluate(benchmark::State& state, int links, int count)
{
    KyBenchDriven driven(links, count);
    size_t q = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 256; ++i, q = (q + 1) & (kyBenchDrivenQueries - 1))
            sum += driven.properties[q % size_t(count)]->getValue(driven.times[q]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 256);
}

void BM_ERCLinkChain(benchmark::State& state)
{
    kyBenchEvaluate(state, int(state.range(0)), 1);
}
BENCHMARK(BM_ERCLinkChain)->DenseRange(0, 5);

void BM_ERCLinkChainScene(benchmark::State& state)
{
    kyBenchEvaluate(state, int(state.range(0)), kyBenchDriven);
}
BENCHMARK(BM_ERCLinkChainScene)->DenseRange(0, 5);

void BM_NumericExpression(benchmark::State& state)
{
    kyBenchEvaluate(state, -1, kyBenchDriven);
}
BENCHMARK(BM_NumericExpression)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Each chain against the same properties without links; the expression against those too.
    return kyBenchRunInCore(argc, argv,
                            {{"BM_ERCLinkChain", "BM_ERCLinkChain/0"},
                             {"BM_ERCLinkChainScene", "BM_ERCLinkChainScene/0"},
                             {"BM_NumericExpression", "BM_ERCLinkChainScene/0"}});
}
