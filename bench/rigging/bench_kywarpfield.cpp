// The warp-field modifier over 100,000 vertices against a bare loop doing the same two
// vector-matrix products per vertex, in the same run.
//   BM_WarpFieldApply: KyWarpFieldModifier::apply on a working copy, the zone holding about half
//     of the vertices, the handle moved and turned off its base;
//   BM_BareLoop: per vertex the zone-space product and, inside, the target product and the blend
//     with a fixed weight: no falloff curve, no weights kept.
// Target: BM_WarpFieldApply within 3 times BM_BareLoop.
#include "base/kymatrix3.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldmodifier.h"
#include "rigging/kywarpfieldzone.h"
#include "shapes/kypolymesh.h"

#include "kybenchcore.h"
#include "kybenchrig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kyBenchVertices = 100000;

struct KyWarpBench : KyBenchWorkingMesh
{
    KyNode* target = nullptr;
    KyWarpField* field = nullptr;
    KyWarpFieldModifier* modifier = nullptr;

    KyWarpBench()
    {
        std::mt19937 random(30);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        rest.resize(kyBenchVertices);
        for (KyPnt3& p : rest)
            p = KyPnt3(unit(random), unit(random), unit(random));
        mesh = new KyPolyMesh();
        mesh->setVertexArray(kyBenchVertices);
        reset();

        target = new KyNode();
        target->setName("target");
        kyScene->addNode(target);
        target->setObject(new KyObject());
        field = new KyWarpField();
        field->setName("Warp");
        kyScene->addNode(field);
        auto* base = new KyWarpFieldBase();
        kyScene->addNode(base);
        auto* zone = new KyWarpFieldZone();
        kyScene->addNode(zone);
        zone->getScaleControl()->setValue(0, 1.0f);
        base->addNodeChild(field, false);
        field->setBase(base);
        field->setZone(zone);
        field->getXPosControl()->setValue(0, 0.3f);
        field->getZRotControl()->setValue(0, 20.0f);
        modifier = new KyWarpFieldModifier();
        modifier->setWarpField(field);
        target->getObject()->addModifier(modifier, 0);
    }
};

KyWarpBench& kyBench()
{
    return kyBenchFixture<KyWarpBench>();
}

void BM_WarpFieldApply(benchmark::State& state)
{
    KyWarpBench& b = kyBench();
    for (auto _ : state) {
        b.reset();
        b.modifier->apply(*b.mesh, *b.target);
        benchmark::DoNotOptimize(b.mesh->getVerticesPtr());
    }
    state.SetItemsProcessed(state.iterations() * kyBenchVertices);
}
BENCHMARK(BM_WarpFieldApply)->Unit(benchmark::kMillisecond);

void BM_BareLoop(benchmark::State& state)
{
    KyWarpBench& b = kyBench();
    const KyMatrix3 toZone = b.target->getWSTransform() * b.field->getZone()->getWSTransform().inverse();
    const KyMatrix3 toBase = b.target->getWSTransform() * b.field->getBase()->getWSTransform().inverse();
    const KyMatrix3 targetMap =
        toBase * b.field->getWSTransform() * b.field->getBase()->getWSTransform().inverse() * toBase.inverse();
    for (auto _ : state) {
        b.reset();
        KyPnt3* p = b.mesh->getVerticesPtr();
        for (int i = 0; i < kyBenchVertices; ++i) {
            const KyVec3 v = p[i].toVec3();
            const KyVec3 z = toZone * v;
            if (z.x * z.x + z.y * z.y + z.z * z.z > 1.0f)
                continue;
            const KyVec3 t = targetMap * v;
            p[i] = KyPnt3(t * 0.5f + v * 0.5f);
        }
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * kyBenchVertices);
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_WarpFieldApply", "BM_BareLoop"}}, [] { kyBenchFixtureHolder<KyWarpBench>().reset(); });
}
