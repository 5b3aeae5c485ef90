// The distance handlers' share of a camera move, beside its peer in the same run:
//  - moving the active viewport's camera with an 80-bone figure whose bones' handlers follow the
//    camera in Advanced mode, against the same move of the same figure without handlers.
//    Target: under 1 ms of added work per move.
// Needs an X display for the viewports; without one nothing is measured.
#include "kydynlodaction.h"
#include "kydynlodhandler.h"

#include "kybenchapp.h"
#include "kybenchpeers.h"

#include "elements/kybone.h"
#include "elements/kycamera.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kymrmshape.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kyBenchBones = 80;

// A quad per bone, side by side; with groups, one face group per bone named after it.
KyPolyShape* kyBenchQuads(int first, int count, bool groups)
{
    auto* shape = new KyPolyShape;
    shape->addMaterial(new KyDefaultMaterial);
    auto* mesh = new KyPolyMesh;
    shape->setPolyMesh(mesh);
    for (int b = first; b < first + count; ++b) {
        for (const float y : {0.0f, 1.0f})
            for (const float x : {float(b), float(b) + 1.0f})
                mesh->addVertex(x, y, 0.0f);
    }
    mesh->beginEdit(true);
    for (int b = 0; b < count; ++b) {
        mesh->deactivateAllFaceGroups();
        if (groups)
            mesh->activateFaceGroup(QStringLiteral("bone%1").arg(first + b));
        mesh->startFace();
        for (const int v : {4 * b, 4 * b + 1, 4 * b + 3, 4 * b + 2})
            mesh->addFaceEdge(v, 0);
        mesh->finishFace();
    }
    mesh->finishEdit();
    return shape;
}

KySkeleton* kyBenchFigure(const QString& name)
{
    auto* skeleton = new KySkeleton;
    skeleton->setName(name.toUtf8().constData());
    QList<KyBone*> bones;
    for (int b = 0; b < kyBenchBones; ++b) {
        auto* bone = new KyBone;
        bone->setName(QStringLiteral("bone%1").arg(b).toUtf8().constData());
        bone->setObject(new KyObject);
        bone->getObject()->addShape(kyBenchQuads(b, 1, false));
        skeleton->addNodeChild(bone);
        bones.append(bone);
    }
    kyScene->addNode(skeleton);
    for (KyBone* bone : bones)
        kyScene->addNode(bone);
    return skeleton;
}

KyCamera* kyBenchCamera()
{
    KyViewportMgr* views = kyApp->getInterface()->getViewportMgr();
    KyViewport* viewport = views ? views->getActiveViewport() : nullptr;
    return viewport ? viewport->get3DViewport()->getCamera() : nullptr;
}

void kyBenchMoveCamera(benchmark::State& state)
{
    KyCamera* camera = kyBenchCamera();
    if (!camera) {
        state.SkipWithError("no camera");
        return;
    }
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 100.0f ? 0.0f : x + 7.0f;
        camera->getXPosControl()->setValue(x);
    }
}

std::unique_ptr<KyDynLodAction> kyBenchAction;
KySkeleton* kyBenchWith = nullptr;

// Switches every bone's handler on or off; the number that are on.
int kyBenchActivate(bool onOff)
{
    QList<KyBone*> bones;
    kyBenchWith->getAllBones(bones);
    int active = 0;
    for (KyBone* bone : bones) {
        if (KyDynLodHandler* handler = KyDynLodHandler::handlerOf(KyDynLodHandler::currentMRMShape(bone))) {
            handler->setDynLodType(1);
            handler->setAdvancedMeshIds(1, 1, 1);
            handler->activateDynLod(onOff);
            active += handler->getActive();
        }
    }
    return active;
}

void BM_CameraMoveWithHandlers(benchmark::State& state)
{
    if (kyBenchActivate(true) != kyBenchBones)
        state.SkipWithError("not every bone has an active handler");
    kyBenchMoveCamera(state);
}
BENCHMARK(BM_CameraMoveWithHandlers)->Unit(benchmark::kMicrosecond);

// The handlers off: each still hears the move, and goes no further.
void BM_CameraMoveWithoutHandlers(benchmark::State& state)
{
    kyBenchActivate(false);
    kyBenchMoveCamera(state);
}
BENCHMARK(BM_CameraMoveWithoutHandlers)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore("bench_dynlodcamera", [&]() {
        // The peer's figure is the same without levels; the handlers' figure gets them.
        kyBenchFigure(QStringLiteral("Plain"));
        kyBenchWith = kyBenchFigure(QStringLiteral("Levels"));
        kyBenchAction = std::make_unique<KyDynLodAction>();
        kyBenchAction->addLodLevel(kyBenchWith, kyBenchQuads(0, kyBenchBones, true), QStringLiteral("low"));
        const int result = kyBenchRunWithPeers(argc, argv, {{"BM_CameraMoveWithHandlers", "BM_CameraMoveWithoutHandlers"}});
        kyScene->clear();
        kyBenchAction.reset();
        return result;
    });
}
