// The Poser importer's channels in a core's scene. Loading: a generated scene file of one or ten
// copies of a figure of 100 actors, each with 40 dials of which every one is driven by a value
// operation (4000 a figure, a tenth of them naming a dial read later), set against the file of
// one copy in the same run: ten copies are to take no more than 11 times the time of one, so the
// channel lookups, the link sources and the cycle test stay off the whole channel map. Keys: a pose
// file of 100,000 keys over 100 dials of a prop, set against setting the same keys directly with
// KyFloatProperty::setValue(time, value, interpolation); the pose is to take no more than 1.5
// times as long. The importer hands each keys block's float keys to the dial in one run
// (KyFloatProperty::setLinearKeys), where the peer sets them one by one, so most of the pose's
// time is its reading: about seven eighths of it, the number reading the largest part.
#include "kypz3importer.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "base/kyundostackhold.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"

#include "properties/kybenchcore.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kyBenchActors = 100;
constexpr int kyBenchDials = 40;
constexpr int kyBenchPoseDials = 100;
constexpr int kyBenchPoseKeys = 1000;

QTemporaryDir& kyBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

void kyBenchWrite(const QString& path, const QByteArray& text)
{
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(text);
}

QByteArray kyBenchFigure(int index)
{
    const QByteArray n = QByteArray::number(index);
    QByteArray text = "actor BODY:" + n + "\n{\n}\n";
    for (int a = 0; a < kyBenchActors; ++a) {
        const QByteArray name = "a" + QByteArray::number(a);
        const QByteArray parent = a == 0 ? QByteArray("BODY") : "a" + QByteArray::number(a - 1);
        text += "actor " + name + ":" + n + "\n{\nparent " + parent + ":" + n + "\nchannels\n{\n";
        for (int d = 0; d < kyBenchDials; ++d) {
            // Most dials follow one of the actor before; every tenth one of the actor after.
            const int source = d % 10 == 9 ? (a + 1) % kyBenchActors : (a + kyBenchActors - 1) % kyBenchActors;
            text += "valueParm d" + QByteArray::number(d) + "\n{\nname Dial " + QByteArray::number(d) +
                    "\nmin -1\nmax 1\nvalueOpDeltaAdd\nFigure " + n + "\na" + QByteArray::number(source) + ":" + n +
                    "\nd" + QByteArray::number((d + 1) % kyBenchDials) + "\ndeltaAddDelta 0.5\n}\n";
        }
        text += "}\n}\n";
    }
    text += "figure\n{\nname crowd\nroot BODY:" + n + "\n}\n";
    return text;
}

QString kyBenchScene(int copies)
{
    const QString path = kyBenchDir().path() + QStringLiteral("/dials%1.pz3").arg(copies);
    if (!QFile::exists(path)) {
        QByteArray text = "version\n{\nnumber 4.01\n}\n";
        for (int c = 1; c <= copies; ++c)
            text += kyBenchFigure(c);
        kyBenchWrite(path, text);
    }
    return path;
}

class KyBenchLoader : public KyPZ3Importer
{
public:
    unsigned int run(const QString& path) { return read(path, KyFileIOSettings()); }
};

void BM_LoadDialFigures(benchmark::State& state)
{
    const int copies = int(state.range(0));
    const QString path = kyBenchScene(copies);
    KyBenchLoader loader;
    // Once untimed: the first import of a size spends its time growing the process's heap.
    loader.run(path);
    kyScene->clear();
    for (auto _ : state) {
        if (loader.run(path) != 0)
            state.SkipWithError("the import failed");
        state.PauseTiming();
        kyScene->clear();
        state.ResumeTiming();
    }
    state.counters["links"] = double(copies) * kyBenchActors * kyBenchDials;
    state.SetItemsProcessed(state.iterations() * copies * kyBenchActors * kyBenchDials);
}
BENCHMARK(BM_LoadDialFigures)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The prop the pose is applied to, with its dials, made again for every run.
KyNode* kyBenchPoseTarget()
{
    auto* node = new KyNode;
    node->setObjectName(QStringLiteral("target"));
    node->setLabel(QStringLiteral("target"));
    for (int d = 0; d < kyBenchPoseDials; ++d) {
        auto* dial = new KyFloatProperty(QStringLiteral("v%1").arg(d), true, true, 0.0f);
        node->addProperty(dial);
    }
    kyScene->addNode(node);
    kyScene->setPrimarySelection(node);
    return node;
}

QString kyBenchPose()
{
    const QString path = kyBenchDir().path() + QStringLiteral("/keys.pz2");
    if (!QFile::exists(path)) {
        QByteArray text = "prop target\n{\nchannels\n{\n";
        for (int d = 0; d < kyBenchPoseDials; ++d) {
            text += "valueParm v" + QByteArray::number(d) + "\n{\nkeys\n{\n";
            for (int k = 0; k < kyBenchPoseKeys; ++k)
                text += "k " + QByteArray::number(k) + " " + QByteArray::number(k * 0.001) + "\n";
            text += "}\n}\n";
        }
        kyBenchWrite(path, text + "}\n}\n");
    }
    return path;
}

void BM_PoseKeys(benchmark::State& state)
{
    const QString path = kyBenchPose();
    KyBenchLoader loader;
    for (auto _ : state) {
        state.PauseTiming();
        kyScene->clear();
        kyBenchPoseTarget();
        kyScene->setPlayRange(KyTimeRange(0, kyBenchPoseKeys * kyScene->getTimeStep()));
        state.ResumeTiming();
        if (loader.run(path) != 0)
            state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * kyBenchPoseDials * kyBenchPoseKeys);
}
BENCHMARK(BM_PoseKeys)->Unit(benchmark::kMillisecond);

void BM_SetKeysDirectly(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        kyScene->clear();
        KyNode* node = kyBenchPoseTarget();
        const KyTime step = kyScene->getTimeStep();
        state.ResumeTiming();
        // In one undo step, as the pose is.
        KyUndoStackHold hold;
        for (int d = 0; d < kyBenchPoseDials; ++d) {
            auto* dial = qobject_cast<KyFloatProperty*>(node->findProperty(QStringLiteral("v%1").arg(d)));
            for (int k = 0; k < kyBenchPoseKeys; ++k)
                dial->setValue(KyTime(k * step), float(k * 0.001), KyFloatProperty::LINEAR_INTERP);
        }
        hold.accept(QStringLiteral("\"keys.pz2\""));
    }
    state.SetItemsProcessed(state.iterations() * kyBenchPoseDials * kyBenchPoseKeys);
}
BENCHMARK(BM_SetKeysDirectly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv,
                            {{"BM_LoadDialFigures", "BM_LoadDialFigures/1"}, {"BM_PoseKeys", "BM_SetKeysDirectly"}}, [] {
                                if (kyScene)
                                    kyScene->clear();
                            });
}
