// A layer's blend on every tick of a drag: the whole blend (keys written) against the frame's
// budget, and the channels solved from one factoring against the same channels solved afresh, the
// results compared to the bit.
#include "kybenchcore.h"

#include "kyblendsolver.h"
#include "kypointcontrol.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerpose.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"

#include <QtCore/QRandomGenerator>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The figure and its layer, made once for every case.
struct KyBlendFixture
{
    // The scene gets this node through addNode, and the fixture never deletes it.
    KySkeleton* figure = nullptr;
    // Must be reset before the core ends: the fixture is static, so it would otherwise hold the
    // layer until after main has returned. main does this through beforeCoreEnds.
    std::unique_ptr<KyPuppeteerLayer> layer;
    // Every channel of every flagged node, as the blend gathers them: one value per pose.
    std::vector<std::vector<double>> channels;
};

KyBlendFixture& kyFixture()
{
    static KyBlendFixture fixture;
    // A set layer marks the fixture as built, so a call after the layer's reset would build a
    // second figure.
    if (fixture.layer)
        return fixture;
    fixture.figure = new KySkeleton;
    fixture.figure->setObjectName(QStringLiteral("Figure"));
    kyScene->addNode(fixture.figure);
    std::vector<KyNode*> nodes;
    // The bones form one chain, each the child of the one before and the first a child of the
    // figure.
    for (int i = 0; i < 69; ++i) {
        auto* bone = new KyBone;
        bone->setObjectName(QStringLiteral("bone%1").arg(i));
        (nodes.empty() ? static_cast<KyNode*>(fixture.figure) : nodes.back())->addNodeChild(bone);
        kyScene->addNode(bone);
        nodes.push_back(bone);
    }
    auto* object = new KyObject;
    nodes.front()->setObject(object);
    std::vector<KyMorph*> morphs;
    for (int m = 0; m < 20; ++m) {
        auto* morph = new KyMorph;
        morph->setName(QStringLiteral("morph%1").arg(m).toLatin1().constData());
        object->addModifier(morph);
        morphs.push_back(morph);
    }
    // The figure joins last, so that front() above is the first bone, which carries the object.
    // With it there are 70 nodes, the number BM_BlendPoses checks for.
    nodes.push_back(fixture.figure);
    fixture.layer = std::make_unique<KyPuppeteerLayer>();
    fixture.layer->setNode(fixture.figure);
    // A fixed seed gives the same figure and channels in every run, so timings can be compared.
    QRandomGenerator random(11);
    const int dots[6][2] = {{0, 0}, {120, 10}, {40, 90}, {-60, 50}, {80, -70}, {-30, -40}};
    // The controls are set before each addPose, so that every node and morph differs between the
    // poses. The upper bound is exclusive: rotations run from -90 to 89, morph values from 0 to
    // 0.99.
    for (const auto& dot : dots) {
        for (KyNode* node : nodes) {
            node->getXRotControl()->setValue(float(random.bounded(-90, 90)));
            node->getYRotControl()->setValue(float(random.bounded(-90, 90)));
            node->getZPosControl()->setValue(float(random.bounded(-10, 10)));
        }
        for (KyMorph* morph : morphs)
            morph->getValueChannel()->setValue(float(random.bounded(100)) / 100.0f);
        fixture.layer->addPose(dot[0], dot[1]);
    }
    fixture.layer->getDragPoint()->setPosition(17.0f, 23.0f);
    // 16 transform channels per node (position, scales and the rotation's 3 × 3 block) and one per
    // morph.
    const int channelCount = 70 * 16 + 20;
    // This makes 1140 channels. Their values are random numbers from -5 up to 5, not read from the
    // poses, but there must be one for each of the six dots above.
    for (int c = 0; c < channelCount; ++c) {
        std::vector<double> values;
        for (int p = 0; p < 6; ++p)
            values.push_back(random.generateDouble() * 10.0 - 5.0);
        fixture.channels.push_back(values);
    }
    return fixture;
}

// Puts one channel's pose values into the first rows of a single column as tall as the system. The
// system must have at least as many rows as there are values.
KyBlendMatrix kyRightHandSide(const KyBlendMatrix& a, const std::vector<double>& values)
{
    KyBlendMatrix b(a.rows(), 1);
    for (size_t i = 0; i < values.size(); ++i)
        b(int(i), 0) = values[i];
    return b;
}

// Every channel's value at the drag point, factored once or solved afresh.
std::vector<double> kyChannelValues(bool factorOnce)
{
    KyBlendFixture& fixture = kyFixture();
    KyBlendMatrix a;
    bool collinear = false;
    double t = 0.0;
    // The system is built from the poses alone, without any channel's values, so one matrix serves
    // all channels and can be factored once. Both variants pay for building it, and collinear and
    // t go on unchanged to every evaluation.
    fixture.layer->buildBlendSystem(a, fixture.layer->getPoses(), collinear, t);
    std::vector<double> results;
    results.reserve(fixture.channels.size());
    KyBlendSolver solver;
    if (factorOnce)
        solver.factor(a);
    KyBlendMatrix c;
    for (const std::vector<double>& values : fixture.channels) {
        const KyBlendMatrix b = kyRightHandSide(a, values);
        if (factorOnce) {
            solver.solve(b, &c);
            results.push_back(fixture.layer->interpolate(c, fixture.layer->getPoses(), collinear, t));
        } else {
            // Here the matrix goes in with every channel, so its solution is worked out anew 1140
            // times.
            results.push_back(fixture.layer->evaluateBlend(a, b, c, fixture.layer->getPoses(), collinear, t));
        }
    }
    return results;
}

void BM_ChannelsFactoredOnce(benchmark::State& state)
{
    const std::vector<double> afresh = kyChannelValues(false);
    const std::vector<double> factored = kyChannelValues(true);
    // A comparison of bytes is stricter than ==: even 0.0 against -0.0 counts as a difference. It
    // runs before the timed loop, which an error keeps from starting.
    if (std::memcmp(afresh.data(), factored.data(), afresh.size() * sizeof(double)) != 0)
        state.SkipWithError("the factored solutions differ from the fresh ones");
    for (auto _ : state)
        benchmark::DoNotOptimize(kyChannelValues(true));
    state.counters["channels"] = double(afresh.size());
}

void BM_ChannelsSolvedAfresh(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kyChannelValues(false));
}

// Carries the mean time of one blend from the benchmark to main. It stays 0 when BM_BlendPoses was
// not run, and main then prints no note.
double& kyBlendMs()
{
    static double ms = 0.0;
    return ms;
}

void BM_BlendPoses(benchmark::State& state)
{
    KyPuppeteerLayer& layer = *kyFixture().layer;
    // A node or morph that stayed the same in all poses could make the blend cheaper than the case
    // the budget is meant for.
    if (layer.getTransformFlags().count(true) != 70 || !layer.getPropertyFlags().value(0))
        state.SkipWithError("not every node and morph varies between the poses");
    KyTime time = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        layer.setKeyTime(time);
        layer.blendPoses();
        // The time walks through 100 steps, 0 to 15840, and starts again at 0, so a long run
        // returns to the same key times instead of adding new ones without end.
        time = (time + 160) % 16000;
    }
    const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The library may call this function several times with growing iteration counts; the last
    // call's mean remains. The lower bound of 1 avoids a division by zero.
    kyBlendMs() = total / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

BENCHMARK(BM_ChannelsFactoredOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelsSolvedAfresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendPoses)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // BM_BlendPoses has no peer here; it is judged by the note below.
    const int result = kyBenchRunInCore(argc, argv, {{"BM_ChannelsFactoredOnce", "BM_ChannelsSolvedAfresh"}},
                                        [] { kyFixture().layer.reset(); });
    if (kyBlendMs() > 0.0)
        kyBenchNote("one blend of 70 puppet nodes, 6 poses and 20 morphs: %.2f ms (wanted under 4)", kyBlendMs());
    return result;
}
