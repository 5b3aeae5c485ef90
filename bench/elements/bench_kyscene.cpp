// The scene at volume, each against its peer in the same run; the ratio counter is the scene's
// time over the peer's.
//
// Update (BM_SceneUpdate): KyScene::update() over 10000 nodes whose transforms are cached, against
// a plain loop of the same 10000 virtual calls over the same nodes. Wanted: a ratio of at most 2.
//
// Node lists (BM_SceneAddNodes): 10000 new nodes added one addNode at a time outside an undo hold,
// as a scene file fills the scene, against appending the same pointers to a QList with one QSet
// membership check each. Wanted: a ratio of at most 2. What a scene node needs beyond a list entry
// is the scene as its Qt parent (a child event), its kind, three signals and, for each forwarded
// node signal that something receives from the scene, a connection; here nothing does.
#include "elements/kynode.h"
#include "elements/kyscene.h"

#include "kybenchcore.h"

#include <QtCore/QList>
#include <QtCore/QSet>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

const int kySceneBenchNodes = kyBenchSize(10000, 1000);

using KySceneBenchClock = std::chrono::steady_clock;

double kySceneBenchSeconds(KySceneBenchClock::time_point start)
{
    return std::chrono::duration<double>(KySceneBenchClock::now() - start).count();
}

std::vector<KyNode*> kySceneBenchMakeNodes()
{
    std::vector<KyNode*> nodes;
    nodes.reserve(kySceneBenchNodes);
    for (int i = 0; i < kySceneBenchNodes; ++i)
        nodes.push_back(new KyNode());
    return nodes;
}

void BM_SceneUpdate(benchmark::State& state)
{
    kyScene->clear();
    const std::vector<KyNode*> nodes = kySceneBenchMakeNodes();
    for (KyNode* node : nodes) {
        kyScene->addNode(node);
        // Fills the cache, so the update finds every transform valid.
        benchmark::DoNotOptimize(node->getWSPos(kyScene->getTime()));
    }
    double scene = 0;
    double peer = 0;
    for (auto _ : state) {
        auto start = KySceneBenchClock::now();
        kyScene->update();
        const double s = kySceneBenchSeconds(start);
        start = KySceneBenchClock::now();
        for (KyNode* node : nodes)
            node->update(false);
        benchmark::ClobberMemory();
        const double p = kySceneBenchSeconds(start);
        scene += s;
        peer += p;
        state.SetIterationTime(s);
    }
    state.SetItemsProcessed(state.iterations() * kySceneBenchNodes);
    state.counters["scene_ns_per_node"] = scene * 1e9 / double(state.iterations() * kySceneBenchNodes);
    state.counters["peer_ns_per_node"] = peer * 1e9 / double(state.iterations() * kySceneBenchNodes);
    state.counters["ratio"] = scene / peer;
    kyScene->clear();
}
BENCHMARK(BM_SceneUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SceneAddNodes(benchmark::State& state)
{
    double scene = 0;
    double peer = 0;
    for (auto _ : state) {
        kyScene->clear();
        const std::vector<KyNode*> nodes = kySceneBenchMakeNodes();
        auto start = KySceneBenchClock::now();
        for (KyNode* node : nodes)
            kyScene->addNode(node);
        const double s = kySceneBenchSeconds(start);

        start = KySceneBenchClock::now();
        QList<KyNode*> list;
        QSet<KyNode*> listed;
        for (KyNode* node : nodes) {
            if (!listed.contains(node)) {
                listed.insert(node);
                list.append(node);
            }
        }
        benchmark::DoNotOptimize(list.data());
        const double p = kySceneBenchSeconds(start);
        scene += s;
        peer += p;
        state.SetIterationTime(s);
    }
    kyScene->clear();
    state.SetItemsProcessed(state.iterations() * kySceneBenchNodes);
    state.counters["scene_ns_per_node"] = scene * 1e9 / double(state.iterations() * kySceneBenchNodes);
    state.counters["peer_ns_per_node"] = peer * 1e9 / double(state.iterations() * kySceneBenchNodes);
    state.counters["ratio"] = scene / peer;
}
// Ten passes: making and deleting the 10000 nodes around each timed pass takes almost a second,
// which the library's choice of a count by the timed part alone would repeat a hundred times in
// each run of a repetition.
BENCHMARK(BM_SceneAddNodes)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {});
}
