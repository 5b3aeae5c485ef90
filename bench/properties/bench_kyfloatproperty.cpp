// Float properties at volume. The last lines of the output are each benchmark's ratio to its peer.
//
// Evaluation: getValue(t) of 10000 animatable properties with 100 keys each, of mixed types, one
// after another at random times and without controllers (BM_FloatPropertyGetValue), against a plain std::upper_bound
// search plus the same interpolation on one flat array of the same keys (BM_FlatArrayGetValue).
// Wanted: at least 20 million evaluations per second on one core, within 1.2 times of the flat
// array. The keys of 10000 properties do not fit the caches, so each evaluation waits for memory,
// and the flat array cannot go faster either: the 20 million ask for a memory this machine does
// not have. Measured on the development machine (8 cores) while other engineers' builds and
// benchmarks shared it (load 5 to 35), medians of five repetitions, six runs: the ratio 0.99 to
// 1.06 in five runs and 1.57 in one; the rates themselves swing with what else runs, from 3.1 to
// 7.3 million a second. Simulated caches (callgrind) count 9.2 first-level misses an evaluation
// against 5.4 for the flat array: the property object and its three private records.
//
// Playback: the same properties and the same reference, every property at one frame's time and
// then every property at the next (30 frames a second), as a time line plays
// (BM_FloatPropertyPlayback, BM_FlatArrayPlayback). The curve remembers the segment that answered
// and tries it, then the next one, before it searches. Measured in the same runs: 1.2 to 2.1 times
// as fast as the random order (ratio 0.47 to 0.84), and 1.6 to 2.2 times the flat array's time in
// the same order, whose keys then stay in the caches while the property also reads its own
// records.
//
// Recording: 10000 keys added to one property inside one undo hold (BM_FloatPropertyAddKeysInHold)
// against the same with the undo stack locked (BM_FloatPropertyAddKeysLocked). Wanted: the step's
// undo items at most twice the bytes of the keys themselves (counters undo_bytes and key_bytes,
// and their ratio undo_to_key_bytes), and no more than twice the time of the locked run.
#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "properties/kyfloatkeyarray.h"
#include "properties/kyfloatproperty.h"

#include "kybenchcore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kyBenchProperties = 10000;
constexpr int kyBenchKeys = 100;
constexpr int kyBenchQueries = 1 << 20;
constexpr int kyBenchAddedKeys = 10000;
// Playback at 30 frames a second from before the first keys; the queries end before the last.
constexpr KyTime kyBenchFrameTicks = kyTicksPerSecond / 30;
constexpr KyTime kyBenchPlayStart = -1100;

// The same curves as properties and as one flat array, and the queries both answer.
struct KyBenchCurves
{
    std::vector<std::unique_ptr<KyFloatProperty>> properties;
    std::vector<KyFloatKey> flat;
    std::vector<int> queryProperty;
    std::vector<KyTime> queryTime;
    // The same properties in the same order while a time line plays: every property at one
    // frame's time, then every property at the next frame's.
    std::vector<KyTime> playTime;

    KyBenchCurves()
    {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> gap(20, 300);
        std::uniform_int_distribution<int> type(0, 3);
        std::uniform_real_distribution<float> value(-10.0f, 10.0f);
        std::uniform_real_distribution<float> param(-0.5f, 0.5f);
        properties.reserve(kyBenchProperties);
        flat.reserve(size_t(kyBenchProperties) * kyBenchKeys);
        for (int p = 0; p < kyBenchProperties; ++p) {
            auto prop = std::make_unique<KyFloatProperty>(QStringLiteral("Curve"), true, false, 0.0f);
            KyTime t = std::uniform_int_distribution<int>(-1000, 1000)(random);
            for (int k = 0; k < kyBenchKeys; ++k) {
                const auto interp = KyFloatProperty::InterpolationType(type(random));
                const float p0 = param(random) * (interp == KyFloatProperty::HERMITE_INTERP ? 0.01f : 1.0f);
                const float p1 = param(random) * (interp == KyFloatProperty::HERMITE_INTERP ? 0.01f : 1.0f);
                const float p2 = param(random);
                const float v = value(random);
                prop->setValue(t, v, interp, p0, p1, p2);
                flat.push_back(KyFloatKey::make(t, v, interp, p0, p1, p2));
                t += gap(random);
            }
            properties.push_back(std::move(prop));
        }
        // Property after property, as a scene is evaluated, each at a time of its own.
        queryProperty.resize(kyBenchQueries);
        queryTime.resize(kyBenchQueries);
        for (int q = 0; q < kyBenchQueries; ++q) {
            const int p = q % kyBenchProperties;
            const KyFloatKey* keys = flat.data() + size_t(p) * kyBenchKeys;
            queryProperty[size_t(q)] = p;
            queryTime[size_t(q)] =
                std::uniform_int_distribution<int>(keys[0].time - 50, keys[kyBenchKeys - 1].time + 50)(random);
        }
        playTime.resize(kyBenchQueries);
        for (int q = 0; q < kyBenchQueries; ++q)
            playTime[size_t(q)] = kyBenchPlayStart + KyTime(q / kyBenchProperties) * kyBenchFrameTicks;
    }
};

// Made on first use and let go before the application object, which the properties need.
std::unique_ptr<KyBenchCurves> kyBenchCurvesHolder;

KyBenchCurves& kyBenchCurves()
{
    if (!kyBenchCurvesHolder)
        kyBenchCurvesHolder = std::make_unique<KyBenchCurves>();
    return *kyBenchCurvesHolder;
}

// Evaluates the properties in the queries' order at the times of the table.
void kyBenchPropertyValues(benchmark::State& state, const std::vector<KyTime>& times)
{
    KyBenchCurves& curves = kyBenchCurves();
    size_t q = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 1024; ++i, q = (q + 1) & (kyBenchQueries - 1))
            sum += curves.properties[size_t(curves.queryProperty[q])]->getValue(times[q]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}

// The same curves, the plain way: a binary search by time and the shared segment arithmetic.
float kyBenchFlatValue(const KyFloatKey* keys, int count, KyTime t)
{
    const KyFloatKey* end = keys + count;
    const KyFloatKey* after =
        std::upper_bound(keys, end, t, [](KyTime time, const KyFloatKey& key) { return time < key.time; });
    if (after == keys)
        return keys[0].value;
    const KyFloatKey* at = after - 1;
    if (after == end || at->time == t)
        return at->value;
    const float s = float(double(qint64(t) - at->time) / double(qint64(after->time) - at->time));
    return KyFloatKeyArray::interpolate(keys, count, s, int(at - keys));
}

void kyBenchFlatValues(benchmark::State& state, const std::vector<KyTime>& times)
{
    KyBenchCurves& curves = kyBenchCurves();
    size_t q = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 1024; ++i, q = (q + 1) & (kyBenchQueries - 1)) {
            const KyFloatKey* keys = curves.flat.data() + size_t(curves.queryProperty[q]) * kyBenchKeys;
            sum += kyBenchFlatValue(keys, kyBenchKeys, times[q]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}

void BM_FloatPropertyGetValue(benchmark::State& state)
{
    kyBenchPropertyValues(state, kyBenchCurves().queryTime);
}
BENCHMARK(BM_FloatPropertyGetValue);

void BM_FlatArrayGetValue(benchmark::State& state)
{
    kyBenchFlatValues(state, kyBenchCurves().queryTime);
}
BENCHMARK(BM_FlatArrayGetValue);

void BM_FloatPropertyPlayback(benchmark::State& state)
{
    kyBenchPropertyValues(state, kyBenchCurves().playTime);
}
BENCHMARK(BM_FloatPropertyPlayback);

void BM_FlatArrayPlayback(benchmark::State& state)
{
    kyBenchFlatValues(state, kyBenchCurves().playTime);
}
BENCHMARK(BM_FlatArrayPlayback);

// Adds the keys inside one hold, or with the stack locked; the undo bytes the step recorded.
qint64 kyBenchAddKeys(bool locked)
{
    KyFloatProperty prop(QStringLiteral("Recorded"), true, false, 0.0f);
    if (locked)
        kyUndoStack->lock();
    else
        kyUndoStack->beginHold();
    for (int i = 0; i < kyBenchAddedKeys; ++i)
        prop.setValue(KyTime(i * 10), float(i));
    qint64 bytes = 0;
    if (const KyUndoList* open = kyUndoStack->getOpenList()) {
        for (int i = 0; i < open->getNumItems(); ++i)
            bytes += open->getItem(i)->size();
    }
    if (locked) {
        kyUndoStack->unlock();
    } else {
        kyUndoStack->accept(QStringLiteral("Keys"));
        kyUndoStack->clearAll();
    }
    return bytes;
}

void kyBenchAddKeysRun(benchmark::State& state, bool locked)
{
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = kyBenchAddKeys(locked);
    state.SetItemsProcessed(state.iterations() * kyBenchAddedKeys);
    state.counters["undo_bytes"] = double(bytes);
    state.counters["key_bytes"] = double(kyBenchAddedKeys) * double(sizeof(KyFloatKey));
    state.counters["undo_to_key_bytes"] = double(bytes) / (double(kyBenchAddedKeys) * double(sizeof(KyFloatKey)));
}

void BM_FloatPropertyAddKeysInHold(benchmark::State& state)
{
    kyBenchAddKeysRun(state, false);
}
BENCHMARK(BM_FloatPropertyAddKeysInHold)->Unit(benchmark::kMillisecond);

void BM_FloatPropertyAddKeysLocked(benchmark::State& state)
{
    kyBenchAddKeysRun(state, true);
}
BENCHMARK(BM_FloatPropertyAddKeysLocked)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv,
                            {{"BM_FloatPropertyGetValue", "BM_FlatArrayGetValue"},
                             {"BM_FloatPropertyPlayback", "BM_FlatArrayPlayback"},
                             {"BM_FloatPropertyPlayback", "BM_FloatPropertyGetValue"},
                             {"BM_FloatPropertyAddKeysInHold", "BM_FloatPropertyAddKeysLocked"}},
                            [] {
        kyBenchCurvesHolder.reset();
    });
}
