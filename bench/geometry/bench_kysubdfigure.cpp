// The per-frame path of a subdivided figure: refreshing the joined mesh of a 20-bone figure from
// the bones' deformed meshes, against one memcpy of all the bones' positions. And the rebuild of
// the joined mesh of two welded 20,000-vertex bones, against comparing every vertex of the welded
// bone with every vertex of its target.
#include "kybenchpeers.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "rigging/kyweld.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"
#include "shapes/kysubdfigure.h"
#include "shapes/kysubdfigureobject.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdshape.h"

#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kyBones = 20;
constexpr int kySide = 50; // 2,601 vertices a bone
// The welded pair: 200 × 100 vertices each, the second bone's first row on the first's last.
constexpr int kyWeldColumns = 200;
constexpr int kyWeldRows = 100;

// A grid of columns × rows vertices from (0, y0, z), one unit apart.
KyPolyShape* kyGridShape(int columns, int rows, float y0, float z)
{
    KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x)
            mesh->addVertex(float(x), y0 + float(y), z);
    }
    mesh->beginEdit();
    for (int y = 0; y + 1 < rows; ++y) {
        for (int x = 0; x + 1 < columns; ++x) {
            const int a = y * columns + x;
            mesh->startFace();
            for (int v : {a, a + 1, a + columns + 1, a + columns})
                mesh->addFaceEdge(v, 0);
            mesh->finishFace();
        }
    }
    mesh->finishEdit();
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    return shape;
}

// A chain of bones with these shapes, converted to a subdivided figure; with welded, each bone
// is welded onto the one above it.
struct KyBenchFigure
{
    std::unique_ptr<KySkeleton> skeleton = std::make_unique<KySkeleton>();
    std::vector<std::unique_ptr<KyWeld>> welds;
    std::vector<KyBone*> bones;
    KySubDFigure* figure = nullptr;

    KyBenchFigure(const std::vector<KyPolyShape*>& shapes, bool welded)
    {
        KyNode* parent = skeleton.get();
        for (KyPolyShape* shape : shapes) {
            auto* bone = new KyBone;
            auto* object = new KyObject;
            bone->setObject(object);
            object->addShape(shape);
            parent->addNodeChild(bone);
            if (welded && parent != skeleton.get()) {
                welds.push_back(std::make_unique<KyWeld>(bone, static_cast<KyBone*>(parent)));
                skeleton->addWeld(welds.back().get());
            }
            bones.push_back(bone);
            parent = bone;
        }
        KySubDShape::convertToSubD(skeleton.get(), 1);
        figure = qobject_cast<KySubDFigureObject*>(skeleton->getObject())->getFigure();
        figure->getWSGeom(skeleton.get());
    }
};

KyBenchFigure& kyFigure()
{
    static KyBenchFigure figure([] {
        std::vector<KyPolyShape*> shapes;
        for (int i = 0; i < kyBones; ++i)
            shapes.push_back(kyGridShape(kySide + 1, kySide + 1, 0, float(i)));
        return shapes;
    }(), false);
    return figure;
}

KyBenchFigure& kyWeldedFigure()
{
    static KyBenchFigure figure({kyGridShape(kyWeldColumns, kyWeldRows, 0, 0),
                                 kyGridShape(kyWeldColumns, kyWeldRows, float(kyWeldRows - 1), 0)},
                                true);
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

// New UVs on a bone make the next refresh build the joined mesh again, welding included.
void BM_SubDFigureRebuild(benchmark::State& state)
{
    KyBenchFigure& f = kyWeldedFigure();
    auto* shape = qobject_cast<KySubDShape*>(f.bones[0]->getObject()->getCurrentShape());
    int shared = 0;
    for (auto _ : state) {
        emit shape->uvsChanged();
        benchmark::DoNotOptimize(f.figure->getWSGeom(f.skeleton.get()));
    }
    // The seam's vertices, which the welded bone's patches take from its target.
    const KySubDMesh* joined = f.figure->getWSGeom(f.skeleton.get());
    const int welded = joined->getNumVertices() / 2;
    std::vector<char> seen(size_t(joined->getNumVertices()), 0);
    for (int p = 0; p < joined->getNumPatches(); ++p) {
        const KySubDPatch patch = joined->getPatch(p);
        for (int v : patch.verts) {
            if (patch.faceGroup == 1 && v < welded && !seen[size_t(v)]) {
                seen[size_t(v)] = 1;
                ++shared;
            }
        }
    }
    state.counters["welded"] = double(shared);
}

// Every vertex of the welded bone against every vertex of its target in order, first match wins.
void BM_PairwiseWeld(benchmark::State& state)
{
    KyBenchFigure& f = kyWeldedFigure();
    const auto meshOf = [&](int bone) {
        return qobject_cast<KySubDShape*>(f.bones[size_t(bone)]->getObject()->getCurrentShape())->getSubDMesh();
    };
    const KySubDMesh* target = meshOf(0);
    const KySubDMesh* welded = meshOf(1);
    const KyPnt3* to = target->getVerticesPtr();
    const KyPnt3* from = welded->getVerticesPtr();
    const int numTo = target->getNumVertices();
    std::vector<int> remap(size_t(welded->getNumVertices()));
    int shared = 0;
    for (auto _ : state) {
        shared = 0;
        for (size_t v = 0; v < remap.size(); ++v) {
            remap[v] = numTo + int(v);
            for (int w = 0; w < numTo; ++w) {
                if (std::fabs(from[v].x - to[w].x) < 0.0001f && std::fabs(from[v].y - to[w].y) < 0.0001f
                    && std::fabs(from[v].z - to[w].z) < 0.0001f) {
                    remap[v] = w;
                    ++shared;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(remap.data());
        benchmark::ClobberMemory();
    }
    state.counters["welded"] = double(shared);
}

} // namespace

BENCHMARK(BM_SubDFigureUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFigurePositions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubDFigureRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairwiseWeld)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return kyBenchRunWithPeers(argc, argv, {{"BM_SubDFigureUpdate", "BM_MemcpyFigurePositions"},
                                                 {"BM_SubDFigureRebuild", "BM_PairwiseWeld"}});
}
