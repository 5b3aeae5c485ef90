// The per-frame path of a subdivided figure: refreshing the joined mesh of a 20-bone figure from
// the bones' deformed meshes, against one memcpy of all the bones' positions.
#include "kybenchpeers.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdfigure.h"
#include "shapes/kysubdfigureobject.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdshape.h"

#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kyBones = 20;
constexpr int kySide = 50; // 2,601 vertices a bone

KyPolyShape* kyGridShape(float z)
{
    KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    for (int y = 0; y <= kySide; ++y) {
        for (int x = 0; x <= kySide; ++x)
            mesh->addVertex(float(x), float(y), z);
    }
    mesh->beginEdit();
    for (int y = 0; y < kySide; ++y) {
        for (int x = 0; x < kySide; ++x) {
            const int a = y * (kySide + 1) + x;
            mesh->startFace();
            for (int v : {a, a + 1, a + kySide + 2, a + kySide + 1})
                mesh->addFaceEdge(v, 0);
            mesh->finishFace();
        }
    }
    mesh->finishEdit();
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    return shape;
}

struct KyBenchFigure
{
    std::unique_ptr<KySkeleton> skeleton = std::make_unique<KySkeleton>();
    KySubDFigure* figure = nullptr;

    KyBenchFigure()
    {
        KyNode* parent = skeleton.get();
        for (int i = 0; i < kyBones; ++i) {
            auto* bone = new KyBone;
            auto* object = new KyObject;
            bone->setObject(object);
            object->addShape(kyGridShape(float(i)));
            parent->addNodeChild(bone);
            parent = bone;
        }
        KySubDShape::convertToSubD(skeleton.get(), 1);
        figure = qobject_cast<KySubDFigureObject*>(skeleton->getObject())->getFigure();
        figure->getWSGeom(skeleton.get());
    }
};

KyBenchFigure& kyFigure()
{
    static KyBenchFigure figure;
    return figure;
}

void BM_SubDFigureUpdate(benchmark::State& state)
{
    KyBenchFigure& f = kyFigure();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.figure->getWSGeom(f.skeleton.get()));
    state.counters["vertices"] = double(f.figure->getWSGeom(f.skeleton.get())->getNumVertices());
}

void BM_MemcpyFigurePositions(benchmark::State& state)
{
    KyBenchFigure& f = kyFigure();
    const KySubDMesh* joined = f.figure->getWSGeom(f.skeleton.get());
    const size_t bytes = sizeof(KyPnt3) * size_t(joined->getNumVertices());
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_SubDFigureUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFigurePositions)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return kyBenchRunWithPeers(argc, argv, {{"BM_SubDFigureUpdate", "BM_MemcpyFigurePositions"}});
}
