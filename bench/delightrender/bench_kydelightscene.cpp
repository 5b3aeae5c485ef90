// The renderer's description of rikit's 200,000-triangle benchmark scene: a node holding the
// bumpy torus as a polygon mesh, seen by a camera and lit by its headlight, rendered through
// doRender into a 640 × 480 handler. BM_SceneToFirstBucket counts the clock from doRender to the
// first bucket at the handler; BM_SceneDescription from doRender to the start of the kit's
// render (its world end, on the render thread), which is the Ki calls on the GUI thread. Both
// against rikit writing the same scene (points, normals and st) as RIB (BM_SceneAsRIB).
// Wanted: the description at most the time of the RIB.
#include "kybenchcore.h"

#include "kydelightrenderer.h"
#include "rikitbenchscene.h"

#include "base/kyapp.h"
#include "elements/kybasiccamera.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "render/kydefaultmaterial.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <rikit.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <string>
#include "kytreepaths.h"

namespace {

using KyClock = std::chrono::steady_clock;

const int kyW = 640, kyH = 480;

// Built at the first call and kept for the whole run, so the node's mesh and the RIB peer describe
// the same arrays. Callers fetch it before their timed loops, which keeps the building out of the
// figures.
const rikitbench::Mesh& kyMesh()
{
    static const rikitbench::Mesh m = rikitbench::bumpyTorus();
    return m;
}

// The renderer, noting when the kit's render begins and how many polygons it was given.
class KyTimedRenderer : public KyDelightRenderer
{
public:
    // Ticks of KyClock since its epoch. Atomic because the render thread stores it and the GUI
    // thread reads it.
    std::atomic<long long> worldEnd{0};
    // Summed over every render of this renderer and never reset; the benchmark divides it by the
    // iterations at the end.
    long long polygons = 0;
    void KiPointsPolygonsV(int npolys, int* nverts, int* verts, int n, char** tokens, char** values) override
    {
        polygons += npolys;
        KyDelightRenderer::KiPointsPolygonsV(npolys, nverts, verts, n, tokens, values);
    }
    void KiPolygonV(int nverts, int n, char** tokens, char** values) override
    {
        ++polygons;
        KyDelightRenderer::KiPolygonV(nverts, n, tokens, values);
    }
    void KiWorldEnd() override
    {
        // Stored before the base call, so that none of the kit's render falls into the
        // description's time.
        worldEnd = KyClock::now().time_since_epoch().count();
        KyDelightRenderer::KiWorldEnd();
    }
};

class KyFirstBucketHandler : public KyRenderHandler
{
public:
    KyClock::time_point first;
    bool received = false;

    void beginRender() override {}
    void finishRender() override {}
    void beginFrame(int) override {}
    void finishFrame() override {}
    void passData(const KyRenderData&) override
    {
        // Only the first bucket sets the time; later ones leave it as it is. The flag also tells
        // the caller whether any bucket came at all, since a default time point would not show it.
        if (!received)
            first = KyClock::now();
        received = true;
    }
    QSize getSize() const override { return QSize(kyW, kyH); }
    int getStartingTime() const override { return 0; }
    int getNumFrames() const override { return 1; }
};

// The core's home is a folder of its own: the kit's drivers and the compiled shaders come from
// the build tree's home.
void kyLinkHomeFolder(const QString& name)
{
    const QString from = QString::fromUtf8(KY_HOME) + QStringLiteral("/") + name;
    const QString to = kyApp->getHomePath() + QLatin1Char('/') + name;
    // Without such a folder in the home, one link to the whole folder is enough. If it exists
    // already, its files are linked one by one; QFile::link does not overwrite, so a file already
    // there under the same name stays.
    if (!QFileInfo::exists(to)) {
        QFile::link(from, to);
        return;
    }
    for (QDirIterator it(from, QDir::Files); it.hasNext();) {
        const QString file = it.next();
        QFile::link(file, to + QLatin1Char('/') + QFileInfo(file).fileName());
    }
}

struct KyTorusScene
{
    KyNode* node = nullptr;
    KyBasicCamera* camera = nullptr;

    KyTorusScene()
    {
        kyLinkHomeFolder(QStringLiteral("displays"));
        kyLinkHomeFolder(QStringLiteral("shaders"));
        const rikitbench::Mesh& m = kyMesh();
        auto* mesh = new KyPolyMesh();
        mesh->beginEdit(false);
        // P holds three floats a vertex, so v = 6 starts vertex 2. Vertices go in by their order
        // in P, the order the face indices count in.
        for (size_t v = 0; v < m.P.size(); v += 3)
            mesh->addVertex(m.P[v], m.P[v + 1], m.P[v + 2]);
        // Each face takes three entries of verts without looking at nverts, so the mesh must be
        // all triangles: face 2 starts at f = 6 and uses entries 6, 7 and 8.
        for (size_t f = 0; f < m.verts.size(); f += 3) {
            mesh->startFace();
            for (size_t k = 0; k < 3; ++k)
                mesh->addFaceEdge(m.verts[f + k], 0);
            mesh->finishFace();
        }
        mesh->finishEdit();
        node = new KyNode();
        kyScene->addNode(node);
        auto* object = new KyObject();
        node->setObject(object);
        auto* shape = new KyPolyShape();
        shape->setPolyMesh(mesh);
        shape->addMaterial(new KyDefaultMaterial());
        object->addShape(shape);
        const rikitbench::Camera view = rikitbench::defaultCamera();
        camera = new KyBasicCamera();
        kyScene->addNode(camera);
        camera->setWSPos(KyVec3(view.pos[0], view.pos[1], view.pos[2]));
        camera->aimAt(KyVec3(0, 0, 0));
    }
};

// The first call builds the scene, which needs kyApp and kyScene to exist already; so it is made
// from a running benchmark and not from a global. Both renderer benchmarks then share one scene.
KyTorusScene& kyScene200k()
{
    static KyTorusScene scene;
    return scene;
}

// Times one doRender per iteration and differs between the two benchmarks only in where the clock
// stops: at the handler's first bucket or at the renderer's world end.
void kySceneThroughRenderer(benchmark::State& state, bool toFirstBucket)
{
    KyTorusScene& scene = kyScene200k();
    KyTimedRenderer renderer;
    // A fixed answer of 2 to the power 40 for every path, so the host's free space has no say in
    // the run. The cast comes first because an int cannot be shifted that far.
    renderer.setDiskSpaceQuery([](const QString&) { return quint64(1) << 40; });
    KyRenderOptions* options = kyApp->getRenderMgr()->getRenderOptions();
    for (auto _ : state) {
        KyFirstBucketHandler handler;
        QList<KyLight*> lights;
        QList<KyNode*> nodes{scene.node};
        // Cleared so that a time left by the iteration before cannot pass for this one's.
        renderer.worldEnd = 0;
        const KyClock::time_point start = KyClock::now();
        if (!renderer.doRender(&handler, scene.camera, lights, nodes, *options) || !handler.received) {
            state.SkipWithError("the render failed");
            break;
        }
        // worldEnd holds bare ticks, so it is turned back into a time point of the same clock
        // before start is subtracted.
        const KyClock::time_point end =
            toFirstBucket ? handler.first : KyClock::time_point(KyClock::duration(renderer.worldEnd.load()));
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Events the render posted to the application are dropped here, after the time is set, so
        // they do not pile up from one iteration to the next.
        QCoreApplication::removePostedEvents(kyApp);
    }
    state.SetItemsProcessed(state.iterations());
    // Three renders of 200,000 polygons give 600,000 / 3 = 200,000. The lower bound of 1 avoids a
    // division by zero if no iteration was completed.
    state.counters["polygons"] = double(renderer.polygons) / double(std::max<int64_t>(1, state.iterations()));
}

void BM_SceneToFirstBucket(benchmark::State& state)
{
    kySceneThroughRenderer(state, true);
}

void BM_SceneDescription(benchmark::State& state)
{
    kySceneThroughRenderer(state, false);
}

void BM_SceneAsRIB(benchmark::State& state)
{
    const rikitbench::Mesh& m = kyMesh();
    const std::string rib = (kyApp->getTempPath() + QStringLiteral("/bench.rib")).toStdString();
    QDir().mkpath(kyApp->getTempPath());
    const std::string surface = std::string(KY_HOME) + "/shaders/kydefault.sdl";
    const std::string light = std::string(KY_HOME) + "/shaders/distantlight.sdl";
    for (auto _ : state) {
        const KyClock::time_point start = KyClock::now();
        // A file name given to RiBegin makes rikit write RIB there. Each iteration writes the file
        // anew.
        RiBegin(const_cast<char*>(rib.c_str()));
        RiFormat(kyW, kyH, 1);
        RiPixelSamples(2, 2);
        RiDisplay((char*)"render.tiff", (char*)"file", (char*)"rgba", RI_NULL);
        const rikitbench::Camera cam = rikitbench::defaultCamera();
        float fov = cam.fov;
        RiProjection((char*)"perspective", (char*)"fov", &fov, RI_NULL);
        RiRotate(cam.angle, cam.axis[0], cam.axis[1], cam.axis[2]);
        RiTranslate(-cam.pos[0], -cam.pos[1], -cam.pos[2]);
        RiWorldBegin();
        RiLightSource((char*)light.c_str(), RI_NULL);
        RiSurface((char*)surface.c_str(), RI_NULL);
        RiPointsPolygons(m.triangles(), (RtInt*)m.nverts.data(), (RtInt*)m.verts.data(), (char*)"P",
                         (RtPointer)m.P.data(), (char*)"N", (RtPointer)m.N.data(), (char*)"st",
                         (RtPointer)m.st.data(), RI_NULL);
        RiWorldEnd();
        RiEnd();
        // Taken after RiEnd, so that finishing the file counts as part of writing it.
        state.SetIterationTime(std::chrono::duration<double>(KyClock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations());
    QFile::remove(QString::fromStdString(rib));
}

// Manual time makes the library use the values given to SetIterationTime; the rest of each loop,
// such as making the handler, is not counted.
BENCHMARK(BM_SceneToFirstBucket)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneDescription)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneAsRIB)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Each pair names a benchmark and then its peer; the names must match the registered functions.
// Both pairs share the RIB peer.
int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv,
                            {{"BM_SceneToFirstBucket", "BM_SceneAsRIB"}, {"BM_SceneDescription", "BM_SceneAsRIB"}});
}
