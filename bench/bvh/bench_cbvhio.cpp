// The BVH import and export in a core's scene, each beside its peer in the same run.
// Import: a generated file of 60 joints (the ROOT with six channels, every other joint with three
// rotations) over 10,000 or 20,000 frames onto a new 60-bone figure, against setting the same
// positions and rotations as keys directly with setLocalPos and setLocalRot onto a new figure in
// the scene range the import sets up, without parsing, after making room for the keys as the
// import does. Targets: within 1.5x of the peer, and the 20,000-frame import within 2.2x of the
// 10,000-frame one (the ratio line compares per frame: within 1.1), so that keeping the top bone's
// angles continuous stays constant work a frame.
// Export: the same motion written as a file, against formatting the same numbers with
// snprintf("%.6f ") into one buffer. Target: within 2x.
// Measured under `taskset -c 2-14` on the shared 15-core machine, medians of three repetitions:
// the import 1.25 and 1.17 of the peer, the 20,000-frame import 0.95 of the 10,000-frame one a
// frame (1.9 times in all; before the importer made room for its keys, 1.77 a frame, 3.6 times in
// all, as every key array grew 16 keys at a time and copied itself whole each time). The export
// 1.33 of its peer (1.0 on a busier machine; 2.0 while it formatted its numbers with snprintf
// too, which then took about half its time): what is left is evaluating the bones' rotations.
#include "cbvhin.h"
#include "cbvhout.h"

#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kytimerange.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"

#include "properties/kybenchcore.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kyBenchJoints = 60;
constexpr KyTime kyBenchStep = 160;

QTemporaryDir& kyBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The value of a channel at a frame, in degrees for rotations: every angle within a half turn and
// changing from frame to frame.
float kyBenchValue(int frame, int joint, int channel)
{
    return float(((frame * 7 + joint * 31 + channel * 53) % 3600) / 10.0 - 180.0);
}

KySkeleton*& kyBenchCurrentFigure()
{
    static KySkeleton* figure = nullptr;
    return figure;
}

// Every channel value of the file, line by line, as numbers.
std::vector<float> kyBenchValues(int frames)
{
    std::vector<float> values;
    values.reserve(size_t(frames) * (kyBenchJoints * 3 + 3));
    for (int f = 0; f < frames; ++f)
        for (int j = 0; j < kyBenchJoints; ++j)
            for (int c = j ? 3 : 0; c < 6; ++c)
                values.push_back(kyBenchValue(f, j, c));
    return values;
}

// A new figure for the motion: bones j0 to j59, each below the one before. Each run gets one of
// its own, whose key arrays start empty, as a figure's do when a file is first imported onto it.
KySkeleton* kyBenchNewFigure()
{
    auto* skeleton = new KySkeleton();
    kyScene->addNode(skeleton);
    KyNode* parent = skeleton;
    for (int j = 0; j < kyBenchJoints; ++j) {
        auto* bone = new KyBone();
        bone->setLabel(QStringLiteral("j%1").arg(j));
        bone->setObjectName(bone->getLabel());
        kyScene->addNode(bone);
        parent->addNodeChild(bone);
        bone->setOrigin(KyVec3(0, float(j), 0));
        bone->setEndPoint(KyVec3(0, float(j + 1), 0));
        parent = bone;
    }
    kyBenchCurrentFigure() = skeleton;
    return skeleton;
}

KySkeleton* kyBenchFigure()
{
    return kyBenchCurrentFigure() ? kyBenchCurrentFigure() : kyBenchNewFigure();
}

std::vector<KyNode*> kyBenchBones()
{
    std::vector<KyNode*> bones;
    for (KyNode* node = kyBenchFigure()->getNodeChild(0); node; node = node->getNumNodeChildren() ? node->getNodeChild(0) : nullptr)
        bones.push_back(node);
    return bones;
}

// The file of that many frames, written once.
QString kyBenchFile(int frames)
{
    const QString path = kyBenchDir().path() + QStringLiteral("/motion%1.bvh").arg(frames);
    if (QFile::exists(path))
        return path;
    QByteArray text = "HIERARCHY\n";
    for (int j = 0; j < kyBenchJoints; ++j) {
        text += QByteArray(j ? "JOINT j" : "ROOT j") + QByteArray::number(j) + "\n{\nOFFSET 0 " + QByteArray::number(j ? 1 : 0)
            + " 0\nCHANNELS " + (j ? "3" : "6 Xposition Yposition Zposition") + " Zrotation Xrotation Yrotation\n";
    }
    text += "End Site\n{\nOFFSET 0 1 0\n}\n" + QList<QByteArray>(kyBenchJoints, "}").join('\n') + "\nMOTION\nFrames: "
        + QByteArray::number(frames) + "\nFrame Time: 0.0333333\n";
    char buffer[32];
    for (int f = 0; f < frames; ++f) {
        for (int j = 0; j < kyBenchJoints; ++j)
            for (int c = j ? 3 : 0; c < 6; ++c)
                text.append(buffer, std::snprintf(buffer, sizeof buffer, "%.6f ", double(kyBenchValue(f, j, c))));
        text += '\n';
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// Each run starts from a new figure without keys and a scene range of 30 frames.
void kyBenchResetScene()
{
    kyScene->selectAllNodes(false);
    kyBenchNewFigure();
    kyScene->setTimeStep(kyBenchStep);
    kyScene->setAnimRange(KyTimeRange(0, 30 * kyBenchStep));
    kyScene->setPlayRange(KyTimeRange(0, 30 * kyBenchStep));
    kyScene->setTime(0);
}

int kyBenchFrames(const benchmark::State& state)
{
    return kyBenchSize(int(state.range(0)), int(state.range(0) / 200));
}

void BM_BvhImport(benchmark::State& state)
{
    const int frames = kyBenchFrames(state);
    const QString path = kyBenchFile(frames);
    for (auto _ : state) {
        state.PauseTiming();
        kyBenchResetScene();
        kyBenchFigure()->getNodeChild(0)->select(true);
        KyMessageService::queueAnswer(1);
        state.ResumeTiming();
        CBvhIn importer;
        if (importer.readFile(path, KyFileIOSettings()) != 0)
            state.SkipWithError("the import failed");
    }
    if (kyBenchFigure()->getNodeChild(0)->getXRotControl()->getNumKeys() != frames)
        state.SkipWithError("the import keyed the wrong number of frames");
    state.SetItemsProcessed(state.iterations() * frames * kyBenchJoints);
}
BENCHMARK(BM_BvhImport)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SetKeysDirectly(benchmark::State& state)
{
    const int frames = kyBenchFrames(state);
    // The values as numbers already: the peer does no parsing.
    const std::vector<float> values = kyBenchValues(frames);
    constexpr float radians = 0.01745329052209854f;
    for (auto _ : state) {
        state.PauseTiming();
        kyBenchResetScene();
        // The range the import sets up for the file.
        kyScene->setAnimRange(KyTimeRange(0, frames * kyBenchStep));
        kyScene->setPlayRange(KyTimeRange(0, frames * kyBenchStep));
        const std::vector<KyNode*> bones = kyBenchBones();
        state.ResumeTiming();
        // Room for the keys, as the import makes: without it every key array grows a few keys at
        // a time, copying itself whole each time.
        for (KyNode* bone : bones)
            for (KyFloatProperty* property :
                 {bone->getXPosControl(), bone->getYPosControl(), bone->getZPosControl(), bone->getXRotControl(),
                  bone->getYRotControl(), bone->getZRotControl(), bone->getScaleControl(), bone->getXScaleControl(),
                  bone->getYScaleControl(), bone->getZScaleControl()})
                property->reserveKeys(property->getNumKeys() + frames);
        const float* v = values.data();
        for (int f = 0; f < frames; ++f) {
            const KyTime t = KyTime(f) * kyBenchStep;
            for (int j = 0; j < kyBenchJoints; ++j) {
                if (j == 0) {
                    bones[0]->setLocalPos(t, KyVec3(v[0], v[1], v[2]));
                    v += 3;
                }
                // Zrotation Xrotation Yrotation.
                bones[size_t(j)]->setLocalRot(t, KyQuat(KyRotationOrder(KyRotationOrder::YXZ), KyVec3(v[1] * radians, v[2] * radians, v[0] * radians)));
                v += 3;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * frames * kyBenchJoints);
}
BENCHMARK(BM_SetKeysDirectly)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The imported motion of the 10,000-frame file on the figure, made once for the export pair.
void kyBenchMotionOnFigure(int frames)
{
    static int made = 0;
    if (made == frames)
        return;
    kyBenchResetScene();
    kyBenchFigure()->getNodeChild(0)->select(true);
    KyMessageService::queueAnswer(1);
    CBvhIn importer;
    importer.readFile(kyBenchFile(frames), KyFileIOSettings());
    kyScene->setAnimRange(KyTimeRange(0, frames * kyBenchStep));
    made = frames;
}

void BM_BvhExport(benchmark::State& state)
{
    const int frames = kyBenchFrames(state);
    kyBenchMotionOnFigure(frames);
    const QString path = kyBenchDir().path() + QStringLiteral("/out.bvh");
    for (auto _ : state) {
        state.PauseTiming();
        kyScene->selectAllNodes(false);
        kyBenchFigure()->getNodeChild(0)->select(true);
        KyMessageService::queueAnswer(1);
        state.ResumeTiming();
        CBvhOut exporter;
        if (exporter.writeFile(path, KyFileIOSettings()) != 0)
            state.SkipWithError("the export failed");
    }
    state.SetItemsProcessed(state.iterations() * frames * kyBenchJoints);
}
BENCHMARK(BM_BvhExport)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FormatNumbers(benchmark::State& state)
{
    const int frames = kyBenchFrames(state);
    const std::vector<float> values = kyBenchValues(frames);
    const int perLine = kyBenchJoints * 3 + 3;
    QByteArray out;
    char buffer[64];
    for (auto _ : state) {
        out.clear();
        out.reserve(qsizetype(values.size()) * 12);
        for (size_t i = 0; i < values.size(); ++i) {
            out.append(buffer, std::snprintf(buffer, sizeof buffer, "%.6f ", double(values[i])));
            if ((i + 1) % size_t(perLine) == 0)
                out.append('\n');
        }
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetItemsProcessed(state.iterations() * frames * kyBenchJoints);
}
BENCHMARK(BM_FormatNumbers)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv,
                            {{"BM_BvhImport", "BM_SetKeysDirectly"},
                             {"BM_BvhImport/20000", "BM_BvhImport/10000"},
                             {"BM_BvhExport", "BM_FormatNumbers"}},
                            [] {
                                if (kyScene)
                                    kyScene->clear();
                            });
}
