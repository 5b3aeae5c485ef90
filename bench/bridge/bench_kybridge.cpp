// A host enumerating every prop of a large scene and reading each one's vertex array through the
// bridge, against a direct loop over the same core nodes.
#include "kybenchpeers.h"

#include "kymorvane.h"

#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QTemporaryDir>

#include <memory>

namespace {

// Shared state: main sets it before any run and releases it after the last, and the bridge walk
// uses it without a null check.
IKyBxApp* kyBenchBridge = nullptr;

// A prop of a small closed mesh: a box of eight vertices and six quads.
KyNode* kyBenchProp(int index)
{
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    // The three low bits of v pick the corner: v = 5 (binary 101) lands at x = index + 1, y = 0, z
    // = 1.
    for (int v = 0; v < 8; ++v)
        mesh->addVertex(float(v & 1) + float(index), float((v >> 1) & 1), float((v >> 2) & 1));
    // Corners go round each face, so 0, 1, 3, 2 traces a square where 0, 1, 2, 3 would cross
    // itself. Two quads sharing an edge run along it in opposite directions (0 to 1 here, 1 to 0
    // in the third), which keeps the winding consistent.
    static const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    mesh->activateMaterial(0);
    for (const auto& quad : quads) {
        mesh->startFace();
        for (int c : quad)
            mesh->addFaceEdge(c, 0);
        mesh->finishFace();
    }
    mesh->finishEdit();
    auto* node = new KyNode();
    node->setObjectName(QStringLiteral("prop%1").arg(index));
    auto* object = new KyObject();
    node->setObject(object);
    auto* shape = new KyPolyShape();
    shape->setPolyMesh(mesh);
    object->addShape(shape);
    return node;
}

void BM_BridgePropWalk(benchmark::State& state)
{
    // Carried across iterations and handed to DoNotOptimize, so the vertex reads cannot be dropped
    // as unused.
    double sum = 0.0;
    for (auto _ : state) {
        const int count = kyBenchBridge->getNumProps();
        for (int i = 0; i < count; ++i) {
            IKyBxProp* prop = kyBenchBridge->getProp(i);
            IKyBxPolyMesh* mesh = prop ? prop->getPolyMesh() : nullptr;
            if (mesh) {
                const int n = mesh->getNumVertices();
                const KyBxVec3* vertices = mesh->getVertices();
                for (int v = 0; v < n; ++v)
                    sum += vertices[v][0] + vertices[v][1] + vertices[v][2];
                // The vertex pointer comes from this mesh, so the release waits until the sum is
                // done. Both releases are inside the timed loop and count towards the bridge's
                // figure.
                mesh->release();
            }
            if (prop)
                prop->release();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kyBenchBridge->getNumProps());
}

void BM_PeerCoreNodeWalk(benchmark::State& state)
{
    double sum = 0.0;
    int props = 0;
    for (auto _ : state) {
        // Restarted on each pass, so after the loop it holds the props of one pass, ready to be
        // multiplied by the iterations.
        props = 0;
        const int count = kyScene->getNumNodes();
        for (int i = 0; i < count; ++i) {
            KyNode* node = kyScene->getNode(i);
            if (node->getNodeParent())
                continue;
            node->update(false);
            KyObject* object = node->getObject();
            KyShape* shape = object ? object->getCurrentShape() : nullptr;
            // qobject_cast passes null through, so a missing object, shape or geometry and a
            // geometry of another type all end at the one check below.
            auto* mesh = qobject_cast<KyPolyMesh*>(shape ? shape->getGeometry() : nullptr);
            if (!mesh)
                continue;
            ++props;
            const int n = mesh->getNumVertices();
            const KyPnt3* vertices = mesh->getVerticesPtr();
            for (int v = 0; v < n; ++v)
                sum += vertices[v].x + vertices[v].y + vertices[v].z;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * props);
}

} // namespace

BENCHMARK(BM_PeerCoreNodeWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgePropWalk)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The bridge's core lives in a home of its own, as a host's does.
    QTemporaryDir home;
    // Must come before the bridge is created, so that the core starts with this folder in its
    // environment.
    qputenv("KAVSTUDIO", home.path().toLocal8Bit());
    kyBenchBridge = CreateIKyBxApp();
    if (!kyBenchBridge) {
        std::fprintf(stderr, "bench_bridge: the bridge's core did not start\n");
        return 1;
    }
    const int props = kyBenchSize(2000, 200);
    for (int i = 0; i < props; ++i)
        kyScene->addNode(kyBenchProp(i));
    // A differing count would have the two walks cover different work, so the run stops here.
    if (kyBenchBridge->getNumProps() != props) {
        std::fprintf(stderr, "bench_bridge: %d props counted of %d\n", kyBenchBridge->getNumProps(), props);
        kyBenchBridge->release();
        return 1;
    }
    const int result = kyBenchRunWithPeers(argc, argv, {{"BM_BridgePropWalk", "BM_PeerCoreNodeWalk"}});
    // Released before home goes out of scope, which deletes the folder.
    kyBenchBridge->release();
    return result;
}
