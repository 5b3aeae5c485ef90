// A frame of the 3D view, the cost of every interactive redraw, against a bare OpenGL widget of the
// same size in the same run, on the X server's Mesa:
// - a 200,000-triangle scene in the textured style with display optimisation on, against binding
//   vertex, normal and index buffers of the same triangles and one glDrawElements a mesh;
// - an empty scene (floor, axes and aspect frame), against clearing and drawing the floor's 82 lines.
// Both widgets look through the same camera. Each iteration draws one frame of each, immediately
// (repaint), to its glFinish; the ratio of the two is the "ratio" counter.
#include "kybenchapp.h"

#include "base/kyapp.h"
#include "elements/kycamera.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyrenderoptions.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QOpenGLContext>
#include <QtGui/QWindow>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kyWidth = 1280;
constexpr int kyHeight = 1024;
// Ten meshes of 100 × 100 quads, two triangles each: 200,000 triangles.
constexpr int kyMeshes = 10;
constexpr int kyCells = 100;

KyPolyMesh* kyGridMesh(float x0, float z0, float step)
{
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    const int side = kyCells + 1;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x)
            mesh->addVertex(x0 + step * float(x), 2.0f * float((x * 7 + z * 3) % 5), z0 + step * float(z));
    }
    mesh->activateMaterial(0);
    for (int z = 0; z < kyCells; ++z) {
        for (int x = 0; x < kyCells; ++x) {
            const int v = z * side + x;
            const int corners[2][3] = {{v, v + side + 1, v + 1}, {v, v + side, v + side + 1}};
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

// The peer: a bare widget that clears, sets the same camera and draws with plain OpenGL.
class KyBarePeer : public QOpenGLWidget
{
public:
    std::function<void(QOpenGLFunctions_2_1*)> init;
    std::function<void(QOpenGLFunctions_2_1*)> draw;
    KyCamera* camera = nullptr;

protected:
    void initializeGL() override
    {
        if (init)
            init(functions());
    }
    void paintGL() override
    {
        QOpenGLFunctions_2_1* gl = functions();
        gl->glViewport(0, 0, width(), height());
        gl->glClearColor(1, 1, 1, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl->glEnable(GL_DEPTH_TEST);
        if (camera)
            camera->setGL(width(), height(), QRect(0, 0, width(), height()), 0, 1, false);
        if (draw)
            draw(gl);
    }

private:
    QOpenGLFunctions_2_1* functions() const
    {
        return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
    }
};

struct KyBenchViews
{
    QWidget host;
    KyViewportMgr* mgr = nullptr;
    Ky3DViewport* view = nullptr;
    KyBarePeer peer;
};

KyBenchViews* kyViews = nullptr;
std::vector<KyNode*> kyNodes;

double kyTimedFrame(QOpenGLWidget* widget)
{
    QElapsedTimer timer;
    timer.start();
    widget->repaint();
    widget->makeCurrent();
    QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(widget->context())->glFinish();
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    widget->doneCurrent();
    return seconds;
}

void kyFramePair(benchmark::State& state, double target)
{
    double subject = 0, peer = 0;
    for (auto _ : state) {
        const double s = kyTimedFrame(kyViews->view);
        peer += kyTimedFrame(&kyViews->peer);
        subject += s;
        state.SetIterationTime(s);
    }
    const double n = double(state.iterations());
    state.counters["view_ms"] = subject / n * 1e3;
    state.counters["peer_ms"] = peer / n * 1e3;
    state.counters["ratio"] = peer > 0 ? subject / peer : 0;
    state.counters["target"] = target;
}

void BM_LargeSceneFrame(benchmark::State& state)
{
    for (int i = 0; i < kyMeshes; ++i) {
        auto* node = new KyNode();
        kyScene->addNode(node);
        auto* object = new KyObject();
        node->setObject(object);
        auto* shape = new KyPolyShape();
        shape->setPolyMesh(kyGridMesh(float(i % 5) * 220.0f - 550.0f, float(i / 5) * 220.0f - 220.0f, 2.0f));
        object->addShape(shape);
        kyNodes.push_back(node);
    }
    Ky3DViewport* view = kyViews->view;
    view->setShadeStyle(Ky3DViewport::TEXTURED);
    view->setFloorStyle(Ky3DViewport::NO_FLOOR);
    view->setAxesOn(false);
    view->setAspectOn(false);
    view->frameCamera();

    struct Buffers
    {
        GLuint positions = 0, normals = 0, elements = 0;
        GLsizei count = 0;
    };
    std::vector<Buffers> buffers(kyNodes.size());
    kyViews->peer.makeCurrent();
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(kyViews->peer.context());
    for (size_t n = 0; n < kyNodes.size(); ++n) {
        const auto* shape = static_cast<const KyPolyShape*>(kyNodes[n]->getObject()->getCurrentShape());
        const KyPolyMesh* mesh = shape->getPolyMesh();
        Buffers& b = buffers[n];
        const GLsizeiptr bytes = GLsizeiptr(mesh->getNumVertices()) * 12;
        gl->glGenBuffers(1, &b.positions);
        gl->glBindBuffer(GL_ARRAY_BUFFER, b.positions);
        gl->glBufferData(GL_ARRAY_BUFFER, bytes, mesh->getVerticesPtr(), GL_STATIC_DRAW);
        gl->glGenBuffers(1, &b.normals);
        gl->glBindBuffer(GL_ARRAY_BUFFER, b.normals);
        gl->glBufferData(GL_ARRAY_BUFFER, bytes, mesh->getNormalsPtr(), GL_STATIC_DRAW);
        std::vector<GLuint> indices;
        const KyTriangle* tris = mesh->getTrisPtr();
        for (int t = 0; t < mesh->getNumTris(); ++t) {
            for (const KyHalfEdge& c : tris[t].edges)
                indices.push_back(GLuint(c.vertIdx));
        }
        gl->glGenBuffers(1, &b.elements);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.elements);
        gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        b.count = GLsizei(indices.size());
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    kyViews->peer.doneCurrent();
    kyViews->peer.camera = view->getCamera();
    kyViews->peer.draw = [&buffers](QOpenGLFunctions_2_1* g) {
        g->glEnable(GL_LIGHTING);
        g->glEnable(GL_LIGHT0);
        g->glEnableClientState(GL_VERTEX_ARRAY);
        g->glEnableClientState(GL_NORMAL_ARRAY);
        for (const Buffers& b : buffers) {
            g->glBindBuffer(GL_ARRAY_BUFFER, b.positions);
            g->glVertexPointer(3, GL_FLOAT, 0, nullptr);
            g->glBindBuffer(GL_ARRAY_BUFFER, b.normals);
            g->glNormalPointer(GL_FLOAT, 0, nullptr);
            g->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.elements);
            g->glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
        }
        g->glBindBuffer(GL_ARRAY_BUFFER, 0);
        g->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        g->glDisable(GL_LIGHTING);
    };
    kyFramePair(state, 1.3);

    kyViews->peer.draw = nullptr;
    kyViews->peer.makeCurrent();
    for (Buffers& b : buffers) {
        gl->glDeleteBuffers(1, &b.positions);
        gl->glDeleteBuffers(1, &b.normals);
        gl->glDeleteBuffers(1, &b.elements);
    }
    kyViews->peer.doneCurrent();
    for (KyNode* node : kyNodes)
        kyScene->removeNode(node);
    kyNodes.clear();
}

void BM_EmptySceneFrame(benchmark::State& state)
{
    Ky3DViewport* view = kyViews->view;
    view->setCamera(QStringLiteral("Perspective View"));
    view->resetCamera();
    view->setFloorStyle(Ky3DViewport::WIRE_FLOOR);
    view->setAxesOn(true);
    view->setAspectOn(true);
    kyViews->peer.camera = view->getCamera();
    kyViews->peer.draw = [](QOpenGLFunctions_2_1* g) {
        g->glBegin(GL_LINES);
        g->glColor3f(0.5f, 0.5f, 0.5f);
        for (int i = 1; i <= 20; ++i) {
            for (const float at : {i * 100.0f, -i * 100.0f}) {
                g->glVertex3f(at, 0.0f, -2000.0f);
                g->glVertex3f(at, 0.0f, 2000.0f);
                g->glVertex3f(-2000.0f, 0.0f, at);
                g->glVertex3f(2000.0f, 0.0f, at);
            }
        }
        g->glColor3f(0.75f, 0.75f, 0.75f);
        g->glVertex3f(-2000.0f, 0.0f, 0.0f);
        g->glVertex3f(2000.0f, 0.0f, 0.0f);
        g->glVertex3f(0.0f, 0.0f, -2000.0f);
        g->glVertex3f(0.0f, 0.0f, 2000.0f);
        g->glEnd();
    };
    kyFramePair(state, 1.5);
    kyViews->peer.draw = nullptr;
}

} // namespace

BENCHMARK(BM_LargeSceneFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    return kyBenchRunInCore("bench_viewport", [&]() {
        int result = 0;
        if (kyOGL)
            kyOGL->setDisplayOptimizationEnabled(true);
        KyBenchViews views;
        views.host.resize(kyWidth, kyHeight);
        views.mgr = new KyViewportMgr(&views.host);
        views.mgr->setGeometry(0, 0, kyWidth, kyHeight);
        views.view = views.mgr->getViewport(0)->get3DViewport();
        views.host.show();
        // The peer is a window of its own of the view's size.
        views.peer.resize(views.view->size());
        views.peer.show();
        // A repaint draws only into a window the X server shows.
        const auto ready = [&views]() {
            return views.view->isValid() && views.peer.isValid() && views.host.windowHandle()
                && views.host.windowHandle()->isExposed() && views.peer.windowHandle()
                && views.peer.windowHandle()->isExposed();
        };
        for (int i = 0; i < 250 && !ready(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        kyViews = &views;
        if (ready()) {
            ::benchmark::Initialize(&argc, argv);
            ::benchmark::RunSpecifiedBenchmarks();
            ::benchmark::Shutdown();
        } else {
            std::fprintf(stderr, "bench_viewport: no OpenGL views on this display\n");
            result = 1;
        }
        kyViews = nullptr;
        return result;
    });
}
