// Polygon shapes in the viewports against plain OpenGL in the same run, on the X server's Mesa:
// - the re-upload of a posed 60,000-vertex mesh's positions and normals, against two raw
//   glBufferSubData calls of the same bytes;
// - the scene's own draw of those nodes with two distant lights and a spot light, smooth shaded and
//   in hidden lines, against the same plain draw (twice for hidden lines) with the lights on once;
// - the scene's hardware render of 100,000 of those triangles with two lights at 1, 4 and 16
//   jitter passes, with and without shadow maps, against as many plain draws of the scene;
// - a redraw of 50 nodes of 20,000 triangles in four material groups on four opaque materials
//   (a million triangles), smooth shaded from buffer objects into a 1024 × 768 frame buffer,
//   against one glDrawElements per group from buffers built once, with the same lights, material
//   colours, viewport and projection; the immediate-mode path is measured beside them.
// Every iteration ends with glFinish, so that the software renderer's work is counted, and the
// times are the clock's: the renderer's threads do most of that work.
#include "base/kyapp.h"
#include "base/kyquat.h"
#include "elements/kybasiccamera.h"
#include "elements/kydistantlight.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyspotlight.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "opengl/kyopenglrendersettings.h"
#include "opengl/kypbuffer.h"
#include "properties/kyboolproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "render/kymaterial.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include "kybenchapp.h"
#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QOpenGLContext>
#include <QtGui/QSurfaceFormat>
#include <QtGui/QOffscreenSurface>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const int kyNodes = kyBenchSize(50, 5);
constexpr int kyGroups = 4;
// 100 × 100 quads, each two triangles: 20,000 triangles and 10,201 vertices a mesh.
constexpr int kyCells = 100;
// 245 × 244 vertices: the posed mesh.
constexpr int kyPoseCols = 245;
constexpr int kyPoseRows = 244;

class KyBenchMaterial : public KyMaterial
{
public:
    explicit KyBenchMaterial(const QColor& color) : m_color(color) {}
    QColor getDiffuseColor() const override { return m_color; }

private:
    QColor m_color;
};

// The frame the draws go into, on a context of the viewports' share group.
struct KyBenchFrame
{
    QOffscreenSurface surface;
    QOpenGLContext context;
    QOpenGLFunctions_2_1* gl = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> target;
    bool ready = false;

    KyBenchFrame()
    {
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        context.setShareContext(QOpenGLContext::globalShareContext());
        if (!context.create() || !context.makeCurrent(&surface))
            return;
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
        target = std::make_unique<QOpenGLFramebufferObject>(1024, 768, QOpenGLFramebufferObject::Depth);
        ready = gl && target->bind();
    }

    // The state both sides of the draw pair share: viewport, projection, one light, depth test.
    void begin() const
    {
        gl->glViewport(0, 0, 1024, 768);
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadIdentity();
        gl->glOrtho(-1.0, 51.0, -10.0, 29.0, -100.0, 100.0);
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
        gl->glEnable(GL_DEPTH_TEST);
        gl->glEnable(GL_LIGHTING);
        gl->glEnable(GL_LIGHT0);
        const GLfloat light[4] = {0.2f, 0.3f, 1.0f, 0.0f};
        gl->glLightfv(GL_LIGHT0, GL_POSITION, light);
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

KyBenchFrame* kyFrame = nullptr;
std::vector<KyNode*> kyDrawNodes;
std::vector<KyMaterial*> kyMaterials;

// A grid of cols × rows vertices from (x0, y0), triangulated, in four material groups by rows;
// slightly bumped in z so that the normals differ.
KyPolyMesh* kyGridMesh(int cols, int rows, float x0, float y0, float step)
{
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x)
            mesh->addVertex(x0 + step * float(x), y0 + step * float(y), 0.05f * float((x * 7 + y * 3) % 5));
    }
    for (int y = 0; y + 1 < rows; ++y) {
        mesh->activateMaterial(y * kyGroups / (rows - 1));
        for (int x = 0; x + 1 < cols; ++x) {
            const int v = y * cols + x;
            const int corners[2][3] = {{v, v + 1, v + cols + 1}, {v, v + cols + 1, v + cols}};
            for (const auto& tri : corners) {
                mesh->startFace();
                for (int c : tri)
                    mesh->addFaceEdge(c, 0);
                mesh->finishFace();
            }
        }
    }
    mesh->finishEdit();
    return mesh;
}

void kyMakeScene()
{
    const QColor colors[kyGroups] = {QColor(200, 60, 60), QColor(60, 200, 60), QColor(60, 60, 200),
                                     QColor(200, 200, 60)};
    for (const QColor& c : colors) {
        auto* m = new KyBenchMaterial(c);
        m->ref();
        kyMaterials.push_back(m);
    }
    for (int n = 0; n < kyNodes; ++n) {
        auto* node = new KyNode();
        kyScene->addNode(node);
        auto* object = new KyObject();
        node->setObject(object);
        auto* shape = new KyPolyShape();
        // Ten meshes a row, five rows, each 4 units wide.
        shape->setPolyMesh(kyGridMesh(kyCells + 1, kyCells + 1, float(n % 10) * 5.0f, float(n / 10) * 5.0f, 0.04f));
        for (KyMaterial* m : kyMaterials)
            shape->addMaterial(m);
        object->addShape(shape);
        kyDrawNodes.push_back(node);
    }
}

// The peer's frame, for the nodes' frames to be checked against: both sides draw the same.
qint64 kyPeerPixels = -1;

qint64 kyLitPixels()
{
    std::vector<GLubyte> rgba(size_t(1024) * 768 * 4);
    kyFrame->gl->glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    qint64 lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0;
    return lit;
}

bool kyNeedFrame(benchmark::State& state)
{
    if (kyFrame && kyFrame->ready)
        return true;
    state.SkipWithError("needs OpenGL on an X display (the suite runs under xvfb-run)");
    return false;
}

// -- pose upload ---------------------------------------------------------------------------------

void BM_PeerPoseUpload(benchmark::State& state)
{
    if (!kyNeedFrame(state))
        return;
    QOpenGLFunctions_2_1* gl = kyFrame->gl;
    const std::vector<float> positions(size_t(kyPoseCols) * kyPoseRows * 3, 0.5f), normals(positions.size(), 0.25f);
    GLuint buffers[2];
    gl->glGenBuffers(2, buffers);
    const GLsizeiptr bytes = GLsizeiptr(positions.size() * sizeof(float));
    for (GLuint b : buffers) {
        gl->glBindBuffer(GL_ARRAY_BUFFER, b);
        gl->glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    }
    for (auto _ : state) {
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl->glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, positions.data());
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        gl->glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, normals.data());
        gl->glFinish();
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glDeleteBuffers(2, buffers);
    state.SetBytesProcessed(state.iterations() * 2 * bytes);
}

// The object's posed copy re-uploads its positions and normals; the normals themselves are made
// outside the timing, as the pose makes them.
void BM_ShapePoseUpload(benchmark::State& state)
{
    if (!kyNeedFrame(state))
        return;
    KyTSharedPointer<KyPolyMesh> mesh(kyGridMesh(kyPoseCols, kyPoseRows, 0.0f, 0.0f, 0.01f));
    mesh->updateVBOs();
    if (!mesh->getUseVBORendering()) {
        state.SkipWithError("buffer objects are off");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        mesh->invalidateVBOs(true, true, false);
        mesh->getNormalsPtr();
        state.ResumeTiming();
        mesh->updateVBOs();
        kyFrame->gl->glFinish();
    }
    state.SetBytesProcessed(state.iterations() * 2 * qint64(mesh->getNumVertices()) * 12);
}

// -- drawing a large scene -----------------------------------------------------------------------

void kySceneLightsOnce(QOpenGLFunctions_2_1* gl);
void kySceneLightsOff(QOpenGLFunctions_2_1* gl);

// lit: the scene benchmarks' three lights are switched on once; draws: plain draws an iteration.
void kyPeerDrawBench(benchmark::State& state, bool lit, int draws)
{
    if (!kyNeedFrame(state))
        return;
    QOpenGLFunctions_2_1* gl = kyFrame->gl;
    // The same triangles, uploaded once: positions, the meshes' normals, one element buffer a group.
    struct Mesh
    {
        GLuint positions = 0, normals = 0;
        GLuint elements[kyGroups] = {};
        GLsizei counts[kyGroups] = {};
    };
    std::vector<Mesh> meshes(kyDrawNodes.size());
    for (size_t n = 0; n < kyDrawNodes.size(); ++n) {
        const auto* shape = static_cast<const KyPolyShape*>(kyDrawNodes[n]->getObject()->getCurrentShape());
        const KyPolyMesh* mesh = shape->getPolyMesh();
        Mesh& m = meshes[n];
        const GLsizeiptr bytes = GLsizeiptr(mesh->getNumVertices()) * 12;
        gl->glGenBuffers(1, &m.positions);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m.positions);
        gl->glBufferData(GL_ARRAY_BUFFER, bytes, mesh->getVerticesPtr(), GL_STREAM_DRAW);
        gl->glGenBuffers(1, &m.normals);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m.normals);
        gl->glBufferData(GL_ARRAY_BUFFER, bytes, mesh->getNormalsPtr(), GL_STREAM_DRAW);
        const KyTriangle* tris = mesh->getTrisPtr();
        for (int g = 0; g < kyGroups; ++g) {
            const KyFaceGroup* group = mesh->getMaterialGroup(g);
            std::vector<GLuint> indices;
            for (int i = 0; i < group->getNumTris(); ++i) {
                for (const KyHalfEdge& c : tris[group->getTri(i)].edges)
                    indices.push_back(GLuint(c.vertIdx));
            }
            gl->glGenBuffers(1, &m.elements[g]);
            gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.elements[g]);
            gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
            m.counts[g] = GLsizei(indices.size());
        }
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    auto draw = [&]() {
        kyFrame->begin();
        gl->glEnableClientState(GL_VERTEX_ARRAY);
        gl->glEnableClientState(GL_NORMAL_ARRAY);
        for (const Mesh& m : meshes) {
            gl->glBindBuffer(GL_ARRAY_BUFFER, m.positions);
            gl->glVertexPointer(3, GL_FLOAT, 0, nullptr);
            gl->glBindBuffer(GL_ARRAY_BUFFER, m.normals);
            gl->glNormalPointer(GL_FLOAT, 0, nullptr);
            for (int g = kyGroups - 1; g >= 0; --g) {
                const QColor c = kyMaterials[size_t(g)]->getDiffuseColor();
                const GLfloat color[4] = {GLfloat(c.redF()), GLfloat(c.greenF()), GLfloat(c.blueF()), 1.0f};
                gl->glColor4fv(color);
                gl->glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);
                gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.elements[g]);
                gl->glDrawElements(GL_TRIANGLES, m.counts[g], GL_UNSIGNED_INT, nullptr);
            }
        }
        gl->glDisableClientState(GL_VERTEX_ARRAY);
        gl->glDisableClientState(GL_NORMAL_ARRAY);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl->glFinish();
    };
    if (lit)
        kySceneLightsOnce(gl);
    // The renderer's first draw from new buffers prepares them; the nodes get such a draw too.
    draw();
    if (!lit)
        kyPeerPixels = kyLitPixels();
    for (auto _ : state) {
        for (int i = 0; i < draws; ++i)
            draw();
    }
    if (lit)
        kySceneLightsOff(gl);
    for (Mesh& m : meshes) {
        gl->glDeleteBuffers(1, &m.positions);
        gl->glDeleteBuffers(1, &m.normals);
        gl->glDeleteBuffers(kyGroups, m.elements);
    }
    state.SetItemsProcessed(state.iterations() * kyNodes * 2 * kyCells * kyCells);
}

void BM_PeerDrawElements(benchmark::State& state)
{
    kyPeerDrawBench(state, false, 1);
}

void BM_PeerDrawElementsLit(benchmark::State& state)
{
    kyPeerDrawBench(state, true, 1);
}

void BM_PeerDrawElementsLitTwice(benchmark::State& state)
{
    kyPeerDrawBench(state, true, 2);
}


void kyDrawNodesBench(benchmark::State& state, bool buffers)
{
    if (!kyNeedFrame(state))
        return;
    kyOGL->setDisplayOptimizationEnabled(buffers);
    const KyTSharedPointer<KyDrawStyle> style = new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED);
    style->setDrawCuesDefault(false);
    // The first draw builds the world-space meshes and their buffers; redraws only draw.
    kyFrame->begin();
    for (KyNode* node : kyDrawNodes) {
        node->getObject()->invalidateCache();
        node->draw(*style);
    }
    const auto* drawn = qobject_cast<const KyPolyMesh*>(kyDrawNodes.front()->getObject()->getCachedGeom());
    if (!drawn || drawn->getUseVBORendering() != buffers) {
        state.SkipWithError("the meshes did not take the path asked for");
        return;
    }
    kyFrame->begin();
    for (KyNode* node : kyDrawNodes)
        node->draw(*style);
    const qint64 lit = kyLitPixels();
    if (kyPeerPixels >= 0 && qAbs(lit - kyPeerPixels) > kyPeerPixels / 100) {
        state.SkipWithError("the nodes drew another picture than the peer");
        return;
    }
    state.counters["lit_pixels"] = double(lit);
    for (auto _ : state) {
        kyFrame->begin();
        for (KyNode* node : kyDrawNodes)
            node->draw(*style);
        kyFrame->gl->glFinish();
    }
    kyOGL->setDisplayOptimizationEnabled(true);
    state.SetItemsProcessed(state.iterations() * kyNodes * 2 * kyCells * kyCells);
}

void BM_NodesDrawBuffers(benchmark::State& state)
{
    kyDrawNodesBench(state, true);
}

void BM_NodesDrawImmediate(benchmark::State& state)
{
    kyDrawNodesBench(state, false);
}

// -- the scene's draw and render with lights --------------------------------------------------

// Two distant lights and a spot light over the grid, in the scene while the scene is drawn.
std::vector<KyLight*> kyBenchLights;

void kyAddSceneLights()
{
    auto* sun = new KyDistantLight;
    KyQuat tilt;
    tilt.setValue(KyVec3(1, 0, 0), -0.3f);
    sun->setWSRot(tilt);
    auto* fill = new KyDistantLight;
    fill->getIntensityControl()->setValue(0.4f);
    auto* spot = new KySpotLight;
    spot->setWSPos(KyVec3(25.0f, 12.0f, 40.0f));
    spot->aimAt(KyVec3(25.0f, 12.0f, 0.0f));
    for (KyLight* light : std::initializer_list<KyLight*>{sun, fill, spot}) {
        kyScene->addNode(light);
        kyBenchLights.push_back(light);
    }
}

void kyRemoveSceneLights()
{
    for (KyLight* light : kyBenchLights)
        kyScene->removeNode(light);
    kyBenchLights.clear();
}

// The peer's lights: the same three, switched on once in GL_LIGHT1 to GL_LIGHT3.
void kySceneLightsOnce(QOpenGLFunctions_2_1* gl)
{
    const GLfloat white[4] = {1, 1, 1, 1};
    const GLfloat grey[4] = {0.4f, 0.4f, 0.4f, 1};
    const GLfloat sun[4] = {0.0f, -0.3f, 0.95f, 0.0f};
    const GLfloat fill[4] = {0, 0, 1, 0};
    const GLfloat spot[4] = {25.0f, 12.0f, 40.0f, 1.0f};
    const GLfloat down[3] = {0, 0, -1};
    gl->glLightfv(GL_LIGHT1, GL_POSITION, sun);
    gl->glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    gl->glLightfv(GL_LIGHT2, GL_POSITION, fill);
    gl->glLightfv(GL_LIGHT2, GL_DIFFUSE, grey);
    gl->glLightfv(GL_LIGHT3, GL_POSITION, spot);
    gl->glLightfv(GL_LIGHT3, GL_SPOT_DIRECTION, down);
    gl->glLightfv(GL_LIGHT3, GL_DIFFUSE, white);
    gl->glLightf(GL_LIGHT3, GL_SPOT_CUTOFF, 30.0f);
    gl->glLightf(GL_LIGHT3, GL_SPOT_EXPONENT, KySpotLight::spotExponent(60.0f));
    for (GLenum e : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3})
        gl->glEnable(e);
}

void kySceneLightsOff(QOpenGLFunctions_2_1* gl)
{
    for (GLenum e : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3})
        gl->glDisable(e);
}

// The scene's own draw in a shade style, every light set and unset around the nodes.
void kySceneDrawBench(benchmark::State& state, int shadeStyle)
{
    if (!kyNeedFrame(state))
        return;
    kyAddSceneLights();
    const KyTSharedPointer<KyDrawStyle> style = new KyDrawStyle(shadeStyle);
    style->setDrawCuesDefault(false);
    kyFrame->begin();
    kyScene->draw(*style);
    for (auto _ : state) {
        kyFrame->begin();
        kyScene->draw(*style);
        kyFrame->gl->glFinish();
    }
    kyRemoveSceneLights();
    state.SetItemsProcessed(state.iterations() * kyNodes * 2 * kyCells * kyCells);
}

void BM_SceneDrawSmooth(benchmark::State& state)
{
    kySceneDrawBench(state, KyDrawStyle::SMOOTH_SHADED);
}

void BM_SceneDrawHiddenLine(benchmark::State& state)
{
    kySceneDrawBench(state, KyDrawStyle::HIDDEN_LINE);
}

// The render's scene: the first five nodes, 100,000 triangles, and two of the lights.
constexpr int kyRenderNodes = 5;

struct KyRenderScene
{
    KyBasicCamera* camera = nullptr;
    explicit KyRenderScene(bool shadows)
    {
        for (size_t n = kyRenderNodes; n < kyDrawNodes.size(); ++n)
            kyDrawNodes[n]->getVisibilityControl()->setBoolValue(false);
        kyAddSceneLights();
        kyScene->removeNode(kyBenchLights[1]);
        kyBenchLights.erase(kyBenchLights.begin() + 1);
        for (KyLight* light : kyBenchLights) {
            light->getShadowTypeControl()->setValue(KyLight::DeepShadowMap);
            light->getShadowControl()->setBoolValue(shadows);
        }
        camera = new KyBasicCamera;
        kyScene->addNode(camera);
        camera->setWSPos(KyVec3(12.0f, 2.0f, 60.0f));
        camera->aimAt(KyVec3(12.0f, 2.0f, 0.0f));
        // The shadow passes draw in the pixel buffer's own frame buffer, as in a hardware render.
        if (KyPBuffer* pbuffer = kyOGL->getPBuffer()) {
            pbuffer->setEnabled(true);
            pbuffer->makeCurrent();
        }
        kyFrame->context.makeCurrent(&kyFrame->surface);
        kyFrame->target->bind();
    }
    ~KyRenderScene()
    {
        kyScene->removeNode(camera);
        kyRemoveSceneLights();
        for (KyNode* node : kyDrawNodes)
            node->getVisibilityControl()->setBoolValue(true);
    }
};

// Args: jitter passes, shadow maps (1) or none (0).
void BM_RenderGL(benchmark::State& state)
{
    if (!kyNeedFrame(state))
        return;
    KyRenderScene scene(state.range(1) != 0);
    KyRenderOptions* options = kyApp->getRenderMgr()->getRenderOptions();
    options->setOpenGLPasses(int(state.range(0)));
    options->setUseGLSL(false);
    const KyTSharedPointer<KyDrawStyle> style = new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED);
    style->setDrawCuesDefault(false);
    style->setRenderQuality(true);
    KyOpenGLRenderSettings settings;
    settings.setCamera(scene.camera);
    settings.setWidth(1024);
    settings.setHeight(768);
    settings.setRect(QRect(0, 0, 1024, 768));
    settings.setFlag(false);
    settings.setNumSteps(1);
    kyScene->renderGL(*style, settings);
    for (auto _ : state) {
        kyScene->renderGL(*style, settings);
        kyFrame->gl->glFinish();
    }
    options->setOpenGLPasses(1);
}

// The same number of plain draws of the scene: a light pass for each light, each of the jitter
// passes.
void BM_SceneDrawCalls(benchmark::State& state)
{
    if (!kyNeedFrame(state))
        return;
    KyRenderScene scene(state.range(1) != 0);
    const KyTSharedPointer<KyDrawStyle> style = new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED);
    style->setDrawCuesDefault(false);
    const int draws = int(kyBenchLights.size()) * int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < draws; ++i) {
            kyFrame->gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            scene.camera->setGL(1024, 768, QRect(0, 0, 1024, 768), i, draws, false);
            kyScene->draw(*style);
        }
        kyFrame->gl->glFinish();
    }
}

} // namespace

BENCHMARK(BM_PeerPoseUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShapePoseUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerDrawElements)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NodesDrawBuffers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NodesDrawImmediate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerDrawElementsLit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneDrawSmooth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerDrawElementsLitTwice)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneDrawHiddenLine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneDrawCalls)->ArgsProduct({{1, 4, 16}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderGL)->ArgsProduct({{1, 4, 16}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Blocks of megabytes stay in the heap for both sides of a pair (see bench_kyshapes.cpp): the
    // renderer reallocates a buffer's storage when its data is given anew.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Buffer objects need the OpenGL object of a core with interface, on the X server.
    return kyBenchRunInCore("bench_polyshape", [&]() {
        KyBenchFrame frame;
        kyFrame = &frame;
        if (frame.ready)
            kyMakeScene();
        const int result = kyBenchRunWithPeers(argc, argv,
                                               {{"BM_ShapePoseUpload", "BM_PeerPoseUpload"},
                                                {"BM_NodesDrawBuffers", "BM_PeerDrawElements"},
                                                {"BM_NodesDrawImmediate", "BM_PeerDrawElements"},
                                                {"BM_SceneDrawSmooth", "BM_PeerDrawElementsLit"},
                                                {"BM_SceneDrawHiddenLine", "BM_PeerDrawElementsLitTwice"},
                                                {"BM_RenderGL", "BM_SceneDrawCalls"}});
        kyScene->clear();
        kyDrawNodes.clear();
        for (KyMaterial* m : kyMaterials)
            m->unref();
        kyMaterials.clear();
        kyFrame = nullptr;
        return result;
    });
}
