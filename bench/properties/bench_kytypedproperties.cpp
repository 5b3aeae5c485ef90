// Int and node properties at volume. The last lines of the output are each benchmark's ratio to
// its peer.
//
// Evaluation: getValue(t) of 10000 animatable int properties with 100 keys each at random times
// (BM_IntPropertyGetValue), and the same for node properties (BM_NodePropertyGetValue), each
// against a plain std::upper_bound search over one flat array of the same keys as time and value
// (BM_FlatIntKeysGetValue, BM_FlatNodeKeysGetValue). Wanted: at least 20 million evaluations per
// second on one core. Measured on the development machine (8 cores, load about 30 from other
// builds): 10.9 million for ints, 1.11 times the flat array's time, and 5.8 million for nodes,
// 2.44 times: a node key reaches its node through a weak reference, one more record to read.
//
// Recording: 10000 keys added to one property inside one undo hold (BM_IntPropertyAddKeysInHold,
// BM_NodePropertyAddKeysInHold). Wanted: the step's undo items at most twice the bytes of the keys
// themselves (counters undo_bytes and key_bytes, and their ratio undo_to_key_bytes).
#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "properties/kyintkeyarray.h"
#include "properties/kyintproperty.h"
#include "properties/kynodeproperty.h"

#include "kybenchcore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

namespace {

constexpr int kyTypedBenchProperties = 10000;
constexpr int kyTypedBenchKeys = 100;
constexpr int kyTypedBenchQueries = 1 << 20;
constexpr int kyTypedBenchAddedKeys = 10000;
// A key of either kind is three 32-bit words in the files and undo sizes.
constexpr int kyTypedBenchKeyBytes = 12;

// Properties of one kind with keys at random gaps, and the queries, property after property as a
// scene is evaluated, each at a time of its own within the keys and a little beyond.
template <class Property>
struct KyTypedBenchCurves
{
    std::vector<std::unique_ptr<Property>> properties;
    KyNode nodes[16];
    // The same keys, kyTypedBenchKeys to a property, as plain records in one array; a node key
    // holds the number of its node.
    std::vector<KyIntKey> flat;
    std::vector<int> queryProperty;
    std::vector<KyTime> queryTime;

    KyTypedBenchCurves()
    {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> gap(20, 300);
        std::uniform_int_distribution<int> value(-1000, 1000);
        std::vector<std::pair<KyTime, KyTime>> spans;
        for (int p = 0; p < kyTypedBenchProperties; ++p) {
            auto prop = make();
            const KyTime first = std::uniform_int_distribution<int>(-1000, 1000)(random);
            KyTime t = first;
            for (int k = 0; k < kyTypedBenchKeys; ++k) {
                const int v = value(random);
                set(*prop, t, v);
                flat.push_back(KyIntKey{t, v, 0});
                t += gap(random);
            }
            spans.emplace_back(first, t);
            properties.push_back(std::move(prop));
        }
        queryProperty.resize(kyTypedBenchQueries);
        queryTime.resize(kyTypedBenchQueries);
        for (int q = 0; q < kyTypedBenchQueries; ++q) {
            const int p = q % kyTypedBenchProperties;
            queryProperty[size_t(q)] = p;
            queryTime[size_t(q)] = std::uniform_int_distribution<int>(spans[size_t(p)].first - 50,
                                                                      spans[size_t(p)].second + 50)(random);
        }
    }

    static std::unique_ptr<Property> make()
    {
        if constexpr (std::is_same_v<Property, KyIntProperty>)
            return std::make_unique<KyIntProperty>(QStringLiteral("Level"), true, false, 0);
        else
            return std::make_unique<KyNodeProperty>(QStringLiteral("Target"), true, false);
    }

    void set(Property& prop, KyTime t, int value)
    {
        if constexpr (std::is_same_v<Property, KyIntProperty>)
            prop.setValue(t, value);
        else
            prop.setValue(t, &nodes[value & 15]);
    }
};

// Made on first use and let go before the application object, which the properties need.
std::unique_ptr<KyTypedBenchCurves<KyIntProperty>> kyTypedBenchInts;
std::unique_ptr<KyTypedBenchCurves<KyNodeProperty>> kyTypedBenchNodes;

template <class Property>
KyTypedBenchCurves<Property>& kyTypedBenchCurves(std::unique_ptr<KyTypedBenchCurves<Property>>& holder)
{
    if (!holder)
        holder = std::make_unique<KyTypedBenchCurves<Property>>();
    return *holder;
}

template <class Property, class Sum>
void kyTypedBenchGetValue(benchmark::State& state, KyTypedBenchCurves<Property>& curves, Sum sum)
{
    size_t q = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1024; ++i, q = (q + 1) & (kyTypedBenchQueries - 1))
            sum(curves.properties[size_t(curves.queryProperty[q])]->getValue(curves.queryTime[q]));
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}

// The same keys the plain way: a binary search by time over the flat copy, then the int
// property's arithmetic between keys, or the node key's step.
template <class Property>
auto kyTypedBenchFlatValue(KyTypedBenchCurves<Property>& curves, const KyIntKey* keys, KyTime t)
{
    const KyIntKey* end = keys + kyTypedBenchKeys;
    const KyIntKey* after =
        std::upper_bound(keys, end, t, [](KyTime time, const KyIntKey& key) { return time < key.time; });
    if constexpr (std::is_same_v<Property, KyIntProperty>) {
        if (after == keys)
            return keys[0].value;
        const KyIntKey* at = after - 1;
        if (after == end || at->time == t)
            return at->value;
        return KyIntKeyArray::interpolate(at->value, after->value, qint64(t) - at->time,
                                          qint64(after->time) - at->time);
    } else {
        return after == keys ? static_cast<KyNode*>(nullptr) : &curves.nodes[(after - 1)->value & 15];
    }
}

template <class Property, class Sum>
void kyTypedBenchFlatGetValue(benchmark::State& state, KyTypedBenchCurves<Property>& curves, Sum sum)
{
    size_t q = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1024; ++i, q = (q + 1) & (kyTypedBenchQueries - 1)) {
            const KyIntKey* keys = curves.flat.data() + size_t(curves.queryProperty[q]) * kyTypedBenchKeys;
            sum(kyTypedBenchFlatValue(curves, keys, curves.queryTime[q]));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}

void BM_IntPropertyGetValue(benchmark::State& state)
{
    qint64 total = 0;
    kyTypedBenchGetValue(state, kyTypedBenchCurves(kyTypedBenchInts), [&total](int value) { total += value; });
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_IntPropertyGetValue);

void BM_NodePropertyGetValue(benchmark::State& state)
{
    quintptr total = 0;
    kyTypedBenchGetValue(state, kyTypedBenchCurves(kyTypedBenchNodes),
                         [&total](KyNode* node) { total += quintptr(node); });
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_NodePropertyGetValue);

void BM_FlatIntKeysGetValue(benchmark::State& state)
{
    qint64 total = 0;
    kyTypedBenchFlatGetValue(state, kyTypedBenchCurves(kyTypedBenchInts), [&total](int value) { total += value; });
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_FlatIntKeysGetValue);

void BM_FlatNodeKeysGetValue(benchmark::State& state)
{
    quintptr total = 0;
    kyTypedBenchFlatGetValue(state, kyTypedBenchCurves(kyTypedBenchNodes),
                             [&total](KyNode* node) { total += quintptr(node); });
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_FlatNodeKeysGetValue);

// Adds the keys to a new property inside one hold; the undo bytes the step recorded.
template <class Property>
void kyTypedBenchAddKeys(benchmark::State& state)
{
    KyNode node;
    qint64 bytes = 0;
    for (auto _ : state) {
        auto prop = KyTypedBenchCurves<Property>::make();
        kyUndoStack->beginHold();
        for (int i = 0; i < kyTypedBenchAddedKeys; ++i) {
            if constexpr (std::is_same_v<Property, KyIntProperty>)
                prop->setValue(KyTime(i * 10), i);
            else
                prop->setValue(KyTime(i * 10), &node);
        }
        bytes = 0;
        if (const KyUndoList* open = kyUndoStack->getOpenList()) {
            for (int i = 0; i < open->getNumItems(); ++i)
                bytes += open->getItem(i)->size();
        }
        kyUndoStack->accept(QStringLiteral("Keys"));
        kyUndoStack->clearAll();
    }
    state.SetItemsProcessed(state.iterations() * kyTypedBenchAddedKeys);
    state.counters["undo_bytes"] = double(bytes);
    state.counters["key_bytes"] = double(kyTypedBenchAddedKeys) * kyTypedBenchKeyBytes;
    state.counters["undo_to_key_bytes"] = double(bytes) / (double(kyTypedBenchAddedKeys) * kyTypedBenchKeyBytes);
}

void BM_IntPropertyAddKeysInHold(benchmark::State& state)
{
    kyTypedBenchAddKeys<KyIntProperty>(state);
}
BENCHMARK(BM_IntPropertyAddKeysInHold)->Unit(benchmark::kMillisecond);

void BM_NodePropertyAddKeysInHold(benchmark::State& state)
{
    kyTypedBenchAddKeys<KyNodeProperty>(state);
}
BENCHMARK(BM_NodePropertyAddKeysInHold)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Recording has no peer to run: its figure is the undo bytes over the key bytes, a counter.
    return kyBenchRunInCore(argc, argv,
                            {{"BM_IntPropertyGetValue", "BM_FlatIntKeysGetValue"},
                             {"BM_NodePropertyGetValue", "BM_FlatNodeKeysGetValue"}},
                            [] {
        kyTypedBenchInts.reset();
        kyTypedBenchNodes.reset();
    });
}
