// One drag event of the rigid-body posing: five world steps on a figure of 70 bones pulling a hand
// toward a target that circles about it, with the bodies written back to the bones and the scene
// brought up to date, stepped with the quick iterative stepper (speed option 0) against the exact
// one (speed options 1 and 2). Target: at most 5 ms an event with the quick stepper on one core,
// so that the 10 ms timer of a drag keeps up.
// Measured under `taskset -c 3` on the shared 15-core machine: 0.68 ms an event with the quick
// stepper, 38 ms with the exact one (ratio 0.02): the exact stepper solves the whole figure's
// joints as one dense system and cannot keep up with the timer on a figure of this size.
#include "kyeasyposemodel.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include "properties/kybenchcore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kyBenchBones = 70;

KyBone* kyBenchBone(KyNode* parent, const KyVec3& origin, const KyVec3& end, int n)
{
    auto* bone = new KyBone();
    bone->setObjectName(QStringLiteral("bone%1").arg(n));
    bone->setLabel(bone->objectName());
    kyScene->addNode(bone);
    parent->addNodeChild(bone);
    bone->setOrigin(origin);
    bone->setEndPoint(end);
    bone->setObject(new KyObject());
    return bone;
}

// A root, a spine of six, and four limbs that branch from it, each a chain with fingers at its
// end, to 70 bones in all; the first limb's tip is dragged.
KyBone* kyBenchFigure(KySkeleton*& figure)
{
    figure = new KySkeleton();
    kyScene->addNode(figure);
    int n = 0;
    KyBone* root = kyBenchBone(figure, KyVec3(0, 100, 0), KyVec3(0, 105, 0), n++);
    KyNode* spine = root;
    for (int i = 0; i < 6; ++i)
        spine = kyBenchBone(spine, KyVec3(0, 105.0f + 5 * i, 0), KyVec3(0, 110.0f + 5 * i, 0), n++);
    KyBone* dragged = nullptr;
    const KyVec3 directions[4] = {KyVec3(1, 0, 0), KyVec3(-1, 0, 0), KyVec3(0.3f, -1, 0), KyVec3(-0.3f, -1, 0)};
    for (int limb = 0; limb < 4 && n < kyBenchBones; ++limb) {
        KyNode* parent = limb < 2 ? spine : root;
        KyVec3 at = limb < 2 ? KyVec3(0, 135, 0) : KyVec3(0, 100, 0);
        for (int i = 0; i < 6 && n < kyBenchBones; ++i) {
            const KyVec3 next = at + directions[limb] * 8.0f;
            parent = kyBenchBone(parent, at, next, n++);
            at = next;
        }
        for (int finger = 0; finger < 3 && n < kyBenchBones; ++finger) {
            KyNode* f = parent;
            KyVec3 tip = at;
            for (int j = 0; j < 3 && n < kyBenchBones; ++j) {
                const KyVec3 next = tip + directions[limb] * 2.0f + KyVec3(0, 0, float(finger - 1));
                f = kyBenchBone(f, tip, next, n++);
                tip = next;
                if (!dragged && limb == 0 && finger == 0 && j == 2)
                    dragged = static_cast<KyBone*>(f);
            }
        }
    }
    while (n < kyBenchBones)
        spine = kyBenchBone(spine, KyVec3(0, 140.0f + n, 0), KyVec3(0, 141.0f + n, 0), n++);
    return dragged;
}

void BM_DragEvent(benchmark::State& state)
{
    const int method = int(state.range(0));
    KySkeleton* figure = nullptr;
    KyBone* dragged = kyBenchFigure(figure);
    kyScene->setPrimarySelection(dragged);
    auto model = std::make_unique<KyEasyPoseModel>();
    model->build(figure);
    model->options().lastPressed = dragged;
    if (!model->activate(dragged, 10)) {
        state.SkipWithError("the dragged bone has no record");
        return;
    }
    model->resync();
    model->attachAll();
    const KyVec3 centre = model->handlePoint(model->getDragIndex(), KyEasyPoseModel::Centre);
    int event = 0;
    for (auto _ : state) {
        const float angle = float(event++) * 0.05f;
        const KyVec3 target = centre + KyVec3(10.0f * std::cos(angle), 10.0f * std::sin(angle), 5.0f);
        benchmark::DoNotOptimize(model->advance(target, KyEasyPoseModel::Centre, 5, 0.15f, method, false));
    }
    state.counters["bones"] = double(model->getNumRecords());
    model.reset();
    kyScene->clear();
}
BENCHMARK(BM_DragEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_DragEvent/0", "BM_DragEvent/1"}}, [] {
        if (kyScene)
            kyScene->clear();
    });
}
