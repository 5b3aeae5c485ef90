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
// node signal that something receives from the scene, a connection; here nothing does. The
// counters floor_ns_per_node and floor_ratio are the least of that: the same list and set with a Qt
// parent for each entry, whose child event alone costs more than the list and the set. Measured on
// one core, medians of three: the floor 2.33 to 2.49 times the peer, the scene 3.92 to 4.07 times
// the peer, 1.6 to 1.7 times the floor.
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

// The items in a list, each once by a set's check; each item listed then goes to also.
template <typename T, typename Also>
void kySceneBenchList(const std::vector<T*>& items, const Also& also)
{
    QList<T*> list;
    QSet<T*> listed;
    for (T* item : items) {
        if (!listed.contains(item)) {
            listed.insert(item);
            list.append(item);
            also(item);
        }
    }
    benchmark::DoNotOptimize(list.data());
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
    double floorTime = 0;
    for (auto _ : state) {
        kyScene->clear();
        const std::vector<KyNode*> nodes = kySceneBenchMakeNodes();
        auto start = KySceneBenchClock::now();
        for (KyNode* node : nodes)
            kyScene->addNode(node);
        const double s = kySceneBenchSeconds(start);

        start = KySceneBenchClock::now();
        kySceneBenchList(nodes, [](KyNode*) {});
        const double p = kySceneBenchSeconds(start);

        // The floor: the same list and set, and a Qt parent for each entry, as the scene is its
        // nodes' parent.
        std::vector<QObject*> children;
        children.reserve(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            children.push_back(new QObject);
        QObject holder;
        start = KySceneBenchClock::now();
        kySceneBenchList(children, [&holder](QObject* child) { child->setParent(&holder); });
        floorTime += kySceneBenchSeconds(start);
        scene += s;
        peer += p;
        state.SetIterationTime(s);
    }
    kyScene->clear();
    state.SetItemsProcessed(state.iterations() * kySceneBenchNodes);
    state.counters["scene_ns_per_node"] = scene * 1e9 / double(state.iterations() * kySceneBenchNodes);
    state.counters["peer_ns_per_node"] = peer * 1e9 / double(state.iterations() * kySceneBenchNodes);
    state.counters["floor_ns_per_node"] = floorTime * 1e9 / double(state.iterations() * kySceneBenchNodes);
    state.counters["ratio"] = scene / peer;
    state.counters["floor_ratio"] = floorTime / peer;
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
