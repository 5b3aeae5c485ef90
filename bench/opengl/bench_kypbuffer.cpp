// The pixel buffer's render of a 4096 x 4096 picture in 16 tiles of its 1024 x 1024, handed to a
// handler tile by tile, against one render of the same scene into a single 4096 x 4096 frame
// buffer object read back into one picture, in the buffer's own context on the X server's Mesa.
// The scene: a 100 x 100 grid of 20,000 lit triangles under a few large quads.
#include "kybenchapp.h"
#include "kybenchpeers.h"

#include "elements/kybasiccamera.h"
#include "elements/kylight.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "opengl/kyopengl.h"
#include "opengl/kypbuffer.h"
#include "opengl/kytexturedstyle.h"
#include "properties/kycolorproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtGui/QImage>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Times two ways of making the same large picture: through the pixel buffer's hardwareRender, and
// in one piece with direct OpenGL calls. Both get the buffer from kyBuffer first and then the
// camera from kySceneCamera, which fills the global kyScene on its first call, so they draw the
// same nodes from the same eye. kyBuffer leaves the buffer switched on, and main switches it off
// once the runs are over.
constexpr int kySide = 4096;

// Takes each tile as a render window would and lets it go.
class KyTileSink : public KyRenderHandler
{
public:
    void beginRender() override {}
    void finishRender() override {}
    void beginFrame(int) override {}
    void finishFrame() override {}
    // The pixels are neither read nor copied, so the handler adds next to nothing to the tiled
    // time.
    void passData(const KyRenderData& data) override { benchmark::DoNotOptimize(data.data()); }
    // hardwareRender is passed no size, so the handler supplies it: 4096 over the buffer's 1024
    // gives 4 columns by 4 rows.
    QSize getSize() const override { return QSize(kySide, kySide); }
    int getStartingTime() const override { return 0; }
    int getNumFrames() const override { return 1; }
};

void kyAddNode(KyPolyMesh* mesh, const QColor& color)
{
    auto* material = new KyDefaultMaterial();
    material->getDiffuseColorControl()->setColorValue(color);
    auto* node = new KyNode;
    auto* object = new KyObject;
    node->setObject(object);
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    shape->addMaterial(material);
    object->addShape(shape);
    kyScene->addNode(node);
}

// Runs build between beginEdit and finishEdit, with material 0 active and one UV value already
// stored. The callback therefore adds just vertices and faces, and each of its face edges can use
// UV index 0.
KyPolyMesh* kyMesh(const std::function<void(KyPolyMesh&)>& build)
{
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    mesh->activateMaterial(0);
    const float uv[2] = {0.0f, 0.0f};
    mesh->getUVs()->appendPnt2Value(uv);
    build(*mesh);
    mesh->finishEdit();
    return mesh;
}

KyBasicCamera* kySceneCamera()
{
    // Google Benchmark may call a benchmark function several times, and a second build would add
    // every node to kyScene again.
    static KyBasicCamera* camera = nullptr;
    if (camera)
        return camera;
    constexpr int cells = 100;
    kyAddNode(kyMesh([](KyPolyMesh& mesh) {
                  // The bounds are inclusive because 100 cells need 101 vertices a side. The
                  // remainder runs from 0 to 4, so heights lie between -80 and -40; x = 1, z = 0
                  // gives 7 % 5 = 2 and a height of -60.
                  for (int z = 0; z <= cells; ++z)
                      for (int x = 0; x <= cells; ++x)
                          mesh.addVertex(-200.0f + 4.0f * x, -80.0f + 10.0f * float((x * 7 + z * 3) % 5), -200.0f + 4.0f * z);
                  for (int z = 0; z < cells; ++z) {
                      for (int x = 0; x < cells; ++x) {
                          // A row holds 101 vertices, so cell x = 2, z = 1 starts at v = 103 and
                          // yields triangles 103, 205, 104 and 103, 204, 205. They share the
                          // diagonal, and both are wound to face up.
                          const int v = z * (cells + 1) + x;
                          for (const auto& tri : {std::array<int, 3>{v, v + cells + 2, v + 1},
                                                  std::array<int, 3>{v, v + cells + 1, v + cells + 2}}) {
                              mesh.startFace();
                              for (int c : tri)
                                  mesh.addFaceEdge(c, 0);
                              mesh.finishFace();
                          }
                      }
                  }
              }),
              QColor(60, 160, 80));
    const struct
    {
        float x0, y0, x1, y1, z;
        QColor color;
    } quads[] = {{-250, -20, 0, 150, -150, QColor(200, 120, 40)},
                 {-50, -60, 180, 120, -60, QColor(60, 90, 220)},
                 {60, 0, 260, 200, 40, QColor(230, 230, 60)}};
    for (const auto& q : quads) {
        kyAddNode(kyMesh([&q](KyPolyMesh& mesh) {
                      mesh.addVertex(q.x0, q.y0, q.z);
                      mesh.addVertex(q.x1, q.y0, q.z);
                      mesh.addVertex(q.x1, q.y1, q.z);
                      mesh.addVertex(q.x0, q.y1, q.z);
                      mesh.startFace();
                      for (int c = 0; c < 4; ++c)
                          mesh.addFaceEdge(c, 0);
                      mesh.finishFace();
                  }),
                  q.color);
    }
    camera = new KyBasicCamera;
    kyScene->addNode(camera);
    camera->setWSPos(KyVec3(0, 60, 450));
    camera->aimAt(KyVec3(0, 0, 0));
    return camera;
}

// On null the run is already marked as skipped, and the caller must return at once. The width is
// checked because the count of 16 tiles rests on it.
KyPBuffer* kyBuffer(benchmark::State& state)
{
    KyPBuffer* pbuffer = kyOGL ? kyOGL->getPBuffer() : nullptr;
    if (pbuffer)
        pbuffer->setEnabled(true);
    if (!pbuffer || !pbuffer->isValid() || pbuffer->getWidth() != 1024) {
        state.SkipWithError("no 1024 pixel buffer");
        return nullptr;
    }
    return pbuffer;
}

void BM_TiledRender(benchmark::State& state)
{
    KyPBuffer* pbuffer = kyBuffer(state);
    if (!pbuffer)
        return;
    KyBasicCamera* camera = kySceneCamera();
    KyTileSink sink;
    for (auto _ : state) {
        if (!pbuffer->hardwareRender(&sink, camera))
            state.SkipWithError("the render failed");
    }
    state.SetItemsProcessed(state.iterations());
}

// The peer: the same steps as a tile's, once for the whole picture, read back as one.
void BM_OnePieceRender(benchmark::State& state)
{
    KyPBuffer* pbuffer = kyBuffer(state);
    if (!pbuffer || !pbuffer->makeCurrent())
        return;
    KyBasicCamera* camera = kySceneCamera();
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    QOpenGLFramebufferObjectFormat format;
    // Without a depth attachment the grid and the quads would cover each other in drawing order,
    // not by distance.
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setInternalTextureFormat(GL_RGBA8);
    QOpenGLFramebufferObject target(kySide, kySide, format);
    KyTexturedStyle style;
    style.ref();
    style.setDrawObjectsOnly(true);
    style.setRenderQuality(true);
    for (auto _ : state) {
        target.bind();
        gl->glViewport(0, 0, kySide, kySide);
        gl->glClearColor(1, 1, 1, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The rectangle spans the whole picture, so this one setup covers what the other benchmark
        // divides among tiles.
        camera->setGL(kySide, kySide, QRect(0, 0, kySide, kySide), 0, 1, false);
        KyLight* headlight = camera->getHeadlight();
        // Follows the camera's setup because OpenGL transforms a light's position by the modelview
        // matrix current at that moment.
        headlight->setGLLight(style, 0, 1, false);
        kyScene->draw(style);
        headlight->unsetGLLight(style);
        QImage image(kySide, kySide, QImage::Format_RGB32);
        // This format and type match the 32-bit pixels of Format_RGB32, so no conversion is needed
        // afterwards. The call also waits for the drawing to finish, which brings the rendering
        // into the measured time.
        gl->glReadPixels(0, 0, kySide, kySide, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
        // OpenGL delivers the bottom row first and QImage keeps the top row first, so the picture
        // is flipped vertically; that copy is timed too.
        benchmark::DoNotOptimize(image.mirrored(false, true).constBits());
    }
    target.release();
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Mesa draws on threads of its own: the clock, not this thread's processor time, measures it.
BENCHMARK(BM_OnePieceRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiledRender)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return kyBenchRunInCore("bench_pbuffer", [&]() {
        const int result = kyBenchRunWithPeers(argc, argv, {{"BM_TiledRender", "BM_OnePieceRender"}});
        // Done inside the callback, after the last run, and with the same null checks as kyBuffer,
        // since a run without OpenGL also gets here.
        if (kyOGL && kyOGL->getPBuffer())
            kyOGL->getPBuffer()->setEnabled(false);
        return result;
    });
}
