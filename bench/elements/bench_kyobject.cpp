// Posing, every frame: an object rebuilding its world-space mesh of 60,000 vertices through one
// modifier (the working copy, the shift to the node's origin, the modifier, the boxes and the
// world transform), against four plain memcpy passes over the same positions. The modifier does
// no work of its own, so the pair compares what the object adds around it.
#include "base/kyquat.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymodifier.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmesh.h"

#include "kybenchcore.h"
#include "kybenchshape.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kyBenchVertices = 60000;

class KyBenchMesh : public KyVertexMesh
{
public:
    KyBenchMesh() = default;
    KyBenchMesh(const KyBenchMesh& other, bool shareVerts) : KyVertexMesh(other, shareVerts) {}
    KyVertexMesh* getModifiableGeom(bool shareVerts) const override { return new KyBenchMesh(*this, shareVerts); }
};

// Leaves the mesh as it is: the pair measures the object, not a deformer.
class KyBenchModifier : public KyModifier
{
public:
    unsigned int apply(KyVertexMesh&, KyNode&) override { return 0; }
    unsigned int applyInverse(KyVertexMesh&, KyNode&) override { return 0; }
};

void BM_FourMemcpyPasses(benchmark::State& state)
{
    const size_t bytes = size_t(kyBenchVertices) * 3 * sizeof(float);
    std::vector<float> a(size_t(kyBenchVertices) * 3, 1.5f), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(a.data(), b.data(), bytes);
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(a.data(), b.data(), bytes);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kyBenchVertices);
}

void BM_ObjectRebuild(benchmark::State& state)
{
    auto* mesh = new KyBenchMesh();
    KyPnt3* points = mesh->setVertexArray(kyBenchVertices);
    for (int i = 0; i < kyBenchVertices; ++i)
        points[i] = KyPnt3(float(i % 300), float(i / 300), float(i % 7));
    auto* node = new KyNode();
    kyScene->addNode(node);
    node->setOrigin(KyVec3(1, 2, 3));
    // A bone's frame: the box in the node's orientation is gathered beside the plain one.
    node->setOrientation(KyQuat(KyVec3(0, 0, 1), 0.3f));
    node->getXPosControl()->setValue(0, 10.0f);
    node->getYRotControl()->setValue(0, 30.0f);
    auto* object = new KyObject();
    node->setObject(object);
    object->addShape(new KyBenchShape(mesh));
    object->addModifier(new KyBenchModifier());
    for (auto _ : state) {
        object->invalidateCache();
        node->update(false);
        node->finalize(false);
        benchmark::DoNotOptimize(object->getCachedGeom()->getVerticesPtr());
    }
    state.SetItemsProcessed(state.iterations() * kyBenchVertices);
    kyScene->removeNode(node);
}

} // namespace

BENCHMARK(BM_FourMemcpyPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectRebuild)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Each rebuild allocates a working copy of the positions; large blocks stay in the heap rather
    // than being mapped afresh every time.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return kyBenchRunInCore(argc, argv, {{"BM_ObjectRebuild", "BM_FourMemcpyPasses"}});
}
