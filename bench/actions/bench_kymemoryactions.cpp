// "Zero Figure" and then "Restore Figure" on one selected figure of 80 bones holding 20,000
// properties in all, with undo recording, as the commands run from the menu: the walk over the
// figure builds each node's property list anew and tells each property's kind and place. Its peer
// calls the same setters on the same properties, in the same order, from a list made once, inside
// one undo hold per command. Wanted: at most 1.2 times the peer, so that the walk costs little
// beside the setters. What the walk adds is almost all the kind test of each property, which
// meets the property's memory first; the setters then find it in the cache. Two 10 % figures are
// told apart only with repetitions run in random order:
//     bench_actions --benchmark_filter='Zero|Same' --benchmark_repetitions=12 \
//         --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include "kybenchmemoryactions.h"

#include "actions/kyrestorefigureaction.h"
#include "actions/kyzerofigureaction.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int kyBenchBones = 80;
constexpr int kyBenchProperties = 20000;

// The figure, selected in the scene, with every value away from both its neutral and its default.
struct KyBenchFigure
{
    KySkeleton* skeleton = nullptr;
    std::vector<KyNode*> nodes;
    int properties = 0;

    KyBenchFigure()
    {
        kyScene->clear();
        skeleton = new KySkeleton;
        skeleton->setObjectName(QStringLiteral("Figure"));
        kyScene->addNode(skeleton);
        nodes.push_back(skeleton);
        // A tree rather than a chain, as figures branch.
        for (int i = 0; i < kyBenchBones; ++i) {
            auto* bone = new KyBone;
            bone->setObjectName(QStringLiteral("Bone%1").arg(i));
            kyScene->addNode(bone);
            nodes[size_t(i / 2)]->addNodeChild(bone);
            nodes.push_back(bone);
        }
        for (KyNode* node : nodes)
            properties += node->getNumProperties();
        // The rest as the dials of a figure: mostly floats, some whole numbers and switches.
        for (int i = 0; properties < kyBenchProperties; ++i, ++properties) {
            KyNode* node = nodes[size_t(i) % nodes.size()];
            const QString name = QStringLiteral("Dial%1").arg(i);
            if (i % 20 == 0)
                node->addProperty(new KyBoolProperty(name, true, true, true));
            else if (i % 10 == 0)
                node->addProperty(new KyIntProperty(name, true, true, 3));
            else
                node->addProperty(new KyFloatProperty(name, true, true, 0.5f));
        }
        for (KyNode* node : nodes) {
            for (int i = 0; i < node->getNumProperties(); ++i) {
                if (auto* f = qobject_cast<KyFloatProperty*>(node->getProperty(i))) {
                    f->setDefaultValue(0.25f);
                    f->setValue(0.75f);
                }
            }
        }
        kyScene->selectAllNodes(false);
        skeleton->select(true);
        kyUndoStack->clearAll();
    }
};

KyBenchFigure& kyBenchFigure()
{
    static KyBenchFigure figure;
    return figure;
}

void BM_ZeroAndRestoreFigureCommands(benchmark::State& state)
{
    KyBenchFigure& figure = kyBenchFigure();
    KyZeroFigureAction zero;
    KyRestoreFigureAction restore;
    for (auto _ : state) {
        zero.trigger();
        restore.trigger();
        state.PauseTiming();
        benchmark::DoNotOptimize(kyUndoStack->getNumUndoItems());
        kyUndoStack->clearAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * figure.properties);
    state.counters["properties"] = figure.properties;
}

void BM_SameSettersInOneHold(benchmark::State& state)
{
    KyBenchFigure& figure = kyBenchFigure();
    // Made once: which setter each property takes, and the neutral value it gets.
    struct Zeroed
    {
        KyFloatProperty* f;
        KyIntProperty* i;
        float value;
    };
    std::vector<Zeroed> zeroed;
    // In the order the commands take the figure: the skeleton, then its bones depth first.
    QList<KyBone*> bones;
    figure.skeleton->getAllBones(bones);
    QList<KyNode*> order{figure.skeleton};
    for (KyBone* bone : bones)
        order << bone;
    for (KyNode* node : order) {
        const KyFloatProperty* scales[] = {node->getScaleControl(), node->getXScaleControl(),
                                           node->getYScaleControl(), node->getZScaleControl()};
        for (int p = 0; p < node->getNumProperties(); ++p) {
            KyProperty* prop = node->getProperty(p);
            if (auto* f = qobject_cast<KyFloatProperty*>(prop)) {
                const bool scale = std::find(std::begin(scales), std::end(scales), f) != std::end(scales);
                zeroed.push_back({f, nullptr, scale ? 1.0f : 0.0f});
            } else if (auto* i = qobject_cast<KyIntProperty*>(prop)) {
                if (qobject_cast<KyBoolProperty*>(i))
                    zeroed.push_back({nullptr, i, 1.0f});
                else if (i->objectName() != QLatin1String("mrmlevel"))
                    zeroed.push_back({nullptr, i, 0.0f});
            }
        }
    }
    for (auto _ : state) {
        {
            KyUndoStackHold hold;
            for (const Zeroed& z : zeroed) {
                if (z.f)
                    z.f->setValue(z.value);
                else
                    z.i->setValue(int(z.value));
            }
            hold.accept(QStringLiteral("Zero Figure"));
        }
        {
            KyUndoStackHold hold;
            for (const Zeroed& z : zeroed) {
                if (z.f)
                    z.f->setValue(float(z.f->getDefaultValue()));
                else
                    z.i->setValue(z.i->getDefaultValue());
            }
            hold.accept(QStringLiteral("Restore Figure"));
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(kyUndoStack->getNumUndoItems());
        kyUndoStack->clearAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * figure.properties);
}

BENCHMARK(BM_ZeroAndRestoreFigureCommands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameSettersInOneHold)->Unit(benchmark::kMillisecond);

} // namespace

std::vector<KyBenchPeer> kyBenchMemoryActionPeers()
{
    return {{"BM_ZeroAndRestoreFigureCommands", "BM_SameSettersInOneHold"}};
}
