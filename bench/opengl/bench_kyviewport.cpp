// A frame of the 3D view, the cost of every interactive redraw, against a bare OpenGL widget of the
// same size in the same run, on the X server's Mesa:
// - a 200,000-triangle scene in the textured style with display optimisation on, against binding
//   vertex, normal and index buffers of the same triangles and one glDrawElements a mesh;
// - an empty scene (floor, axes and aspect frame), against clearing and drawing the floor's 82 lines.
// Both widgets look through the same camera and have the same pixel format (four samples a pixel
// while antialiasing is on). Each iteration draws one frame of each, immediately (repaint), to its
// glFinish; the ratio of the two is the "ratio" counter.
// Against a peer of one sample a pixel, the empty frame was 1.75 times the peer, and all of it the
// samples: with the view's antialiasing off, 0.97; with both at four samples, 0.98 (Mesa's
// llvmpipe under Xvfb, medians of three repetitions).
//
// On a scene of 10 figures (10 bones of 1,152 triangles each), with the ratios printed last by the
// peer reporter (wall time, an item an iteration):
// - BM_PickRebuild: the first lookup after a change, which draws the node pick picture again and
//   reads it back, against BM_PickRebuildPeer: one ordinary frame of the view drawn into its frame
//   buffer and read back with one glReadPixels of its size (grabFramebuffer). Wanted: within 1.5x.
// - BM_TranslateMove and BM_RotateMove: one mouse move of a drag on the translate tool's X arrow
//   and on the rotate tool's Z ring, as the view hands it to the tool (hit, values set, scene
//   brought up to date), against BM_DragMovePeer: the same figure's X translate set directly and
//   KyScene::update() of the scene. Wanted: within 1.2x. Their "ratio" counter sets each move
//   against that peer step done right after it, on another figure.
#include "kybenchapp.h"

#include "base/kyapp.h"
#include "elements/kycamera.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyglcontext.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"
#include "elements/kybone.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrenderoptions.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <benchmark/benchmark.h>

#include "kybenchpeers.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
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

// A grid of cells x cells quads, two triangles each, vertex (a, b) at vertex(a, b).
KyPolyMesh* kyQuadMesh(int cells, const std::function<KyVec3(int, int)>& vertex)
{
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    const int side = cells + 1;
    for (int b = 0; b < side; ++b) {
        for (int a = 0; a < side; ++a) {
            const KyVec3 p = vertex(a, b);
            mesh->addVertex(p.x, p.y, p.z);
        }
    }
    mesh->activateMaterial(0);
    for (int b = 0; b < cells; ++b) {
        for (int a = 0; a < cells; ++a) {
            const int v = b * side + a;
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

// A bumpy ground of kyCells x kyCells quads.
KyPolyMesh* kyGridMesh(float x0, float z0, float step)
{
    return kyQuadMesh(kyCells, [=](int x, int z) {
        return KyVec3(x0 + step * float(x), 2.0f * float((x * 7 + z * 3) % 5), z0 + step * float(z));
    });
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

void kyRemoveFigures();

// The frame cases measure their own scene alone.
void BM_LargeSceneFrame(benchmark::State& state)
{
    kyRemoveFigures();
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
    kyRemoveFigures();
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

// A square of cells x cells quads standing upright with its lower edge's middle at (x, y).
KyPolyMesh* kyBoneMesh(float x, float y, int cells, float size)
{
    const float step = size / float(cells);
    return kyQuadMesh(cells, [=](int i, int j) {
        return KyVec3(x + step * float(i) - size / 2, y + step * float(j), 0.0f);
    });
}

// Ten figures in a row, each a chain of ten bones with a mesh each.
std::vector<KySkeleton*> kyFigures;
// A node without a body that counts the frames the scene is drawn in.
struct KyDrawProbe : KyNode
{
    int draws = 0;
    void draw(const KyDrawStyle& style) override
    {
        ++draws;
        KyNode::draw(style);
    }
};
KyDrawProbe* kyProbe = nullptr;

void kyMakeFigures()
{
    for (int f = 0; f < 10; ++f) {
        auto* skeleton = new KySkeleton;
        skeleton->setLabel(QStringLiteral("Figure %1").arg(f));
        kyScene->addNode(skeleton);
        KyNode* parent = skeleton;
        const float x = float(f - 5) * 60.0f + 30.0f;
        for (int b = 0; b < 10; ++b) {
            auto* bone = new KyBone;
            bone->setObjectName(QStringLiteral("bone%1").arg(b));
            bone->setOrigin(KyVec3(0, float(b) * 20.0f, 0));
            bone->setEndPoint(KyVec3(0, float(b + 1) * 20.0f, 0));
            parent->addNodeChild(bone);
            kyScene->addNode(bone);
            auto* object = new KyObject();
            auto* shape = new KyPolyShape();
            shape->setPolyMesh(kyBoneMesh(0, float(b) * 20.0f, 24, 20.0f));
            object->addShape(shape);
            bone->setObject(object);
            parent = bone;
        }
        // The figure stands where its gizmo is drawn.
        skeleton->getXPosControl()->setValue(x);
        kyFigures.push_back(skeleton);
    }
    kyProbe = new KyDrawProbe;
    kyScene->addNode(kyProbe);
}

// The view as the figure cases look at the figures.
void kyFrameFigures()
{
    Ky3DViewport* view = kyViews->view;
    view->setShadeStyle(Ky3DViewport::TEXTURED);
    view->setFloorStyle(Ky3DViewport::WIRE_FLOOR);
    view->setAxesOn(false);
    view->setAspectOn(false);
    view->setCamera(QStringLiteral("Perspective View"));
    view->frameCamera();
    view->repaint();
}

void kyRemoveFigures()
{
    for (KySkeleton* skeleton : kyFigures)
        kyScene->removeNode(skeleton);
    kyFigures.clear();
    if (kyProbe)
        kyScene->removeNode(kyProbe);
    kyProbe = nullptr;
}

// The figures, and the view on them, whatever case ran before: the cases run in any order
// (random interleaving, repetitions), and the frame cases empty the scene and set the view up
// their own way.
void kySetUpFigures(benchmark::State& state)
{
    if (kyFigures.empty())
        kyMakeFigures();
    if (kyFigures.empty()) {
        state.SkipWithError("no figures");
        return;
    }
    kyFrameFigures();
}

// One wall-time figure an iteration, which the peer reporter reads as an item.
void kyReport(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations());
}

void BM_PickRebuild(benchmark::State& state)
{
    kySetUpFigures(state);
    Ky3DViewport* view = kyViews->view;
    const QPoint centre(view->width() / 2, view->height() / 2);
    bool axes = false;
    for (auto _ : state) {
        // A change the picture shows, outside the timing.
        axes = !axes;
        view->setAxesOn(axes);
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(view->pickOnNode(centre));
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
    }
    view->setAxesOn(false);
    kyReport(state);
}

void BM_PickRebuildPeer(benchmark::State& state)
{
    kySetUpFigures(state);
    Ky3DViewport* view = kyViews->view;
    int missed = 0;
    for (auto _ : state) {
        const int draws = kyProbe ? kyProbe->draws : 0;
        // The view's ordinary frame drawn into its frame buffer and read back with glReadPixels:
        // the toolkit's grab, which always draws (a repaint may find nothing to do).
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(view->grabFramebuffer());
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        missed += kyProbe && kyProbe->draws == draws;
    }
    // Every timed frame drew the scene.
    if (missed)
        state.SkipWithError("a frame was not drawn");
    kyReport(state);
}

void kySend(Ky3DViewport* view, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// The peer of a drag move: a translate value set directly, to and fro, and the scene brought up
// to date; seconds.
double kyTimedPeerMove(KyFloatProperty* value, float start, int step)
{
    QElapsedTimer timer;
    timer.start();
    value->setValue(start + (step % 2 ? 1.5f : 0.0f));
    kyScene->update();
    return double(timer.nsecsElapsed()) * 1e-9;
}

// Moves of a drag on the first handle of the code found in the view, to and fro by a few pixels.
// Each move is followed by its peer's step on another figure, outside the move's timing, so that
// the "ratio" counter compares the two under the same load of the machine.
void kyDragMoves(benchmark::State& state, const char* toolClass, int handle, KyFloatProperty* (KyNode::*moved)() const)
{
    kySetUpFigures(state);
    Ky3DViewport* view = kyViews->view;
    KyViewTool* tool = kyViews->mgr->findTool(toolClass);
    KySkeleton* figure = kyFigures.empty() ? nullptr : kyFigures.front();
    if (!tool || !figure) {
        state.SkipWithError("no tool or figure");
        return;
    }
    kyViews->mgr->setActiveTool(tool);
    figure->select(true);
    view->repaint();
    QPoint at(-1, -1);
    for (int y = 0; y < view->height() && at.x() < 0; y += 2)
        for (int x = 0; x < view->width() && at.x() < 0; x += 2)
            if (view->pickOnGizmo(QPoint(x, y)) == handle)
                at = QPoint(x, y);
    if (at.x() < 0) {
        state.SkipWithError("no handle on the screen");
        return;
    }
    KyFloatProperty* value = (figure->*moved)();
    const double start = value->getValue();
    kySend(view, QEvent::MouseButtonPress, at);
    KyFloatProperty* peer = kyFigures.back()->getXPosControl();
    const float peerStart = float(peer->getValue());
    int step = 0;
    bool changed = false;
    double moves = 0, peers = 0;
    for (auto _ : state) {
        const QPoint to = at + QPoint(step % 2 ? 4 : 0, 2);
        QElapsedTimer timer;
        timer.start();
        kySend(view, QEvent::MouseMove, to);
        const double seconds = double(timer.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds);
        moves += seconds;
        changed = changed || value->getValue() != start;
        peers += kyTimedPeerMove(peer, peerStart, step++);
    }
    peer->setValue(peerStart);
    state.counters["ratio"] = peers > 0 ? moves / peers : 0;
    state.counters["target"] = 1.2;
    kySend(view, QEvent::MouseButtonRelease, at);
    // A move that does not reach the value measures nothing of the tool's work.
    if (!changed)
        state.SkipWithError("the drag did not change the value");
    // The figure as it was: the cases run in any order (random interleaving, repetitions), and
    // a figure left turned or moved puts the next drag's handle elsewhere.
    value->setValue(float(start));
    kyScene->selectAllNodes(false);
    kyReport(state);
}

void BM_TranslateMove(benchmark::State& state)
{
    kyDragMoves(state, "KyTranslateTool", 6, &KyNode::getXPosControl);
}

void BM_RotateMove(benchmark::State& state)
{
    kyDragMoves(state, "KyRotateTool", 3, &KyNode::getZRotControl);
}

void BM_DragMovePeer(benchmark::State& state)
{
    kySetUpFigures(state);
    KySkeleton* figure = kyFigures.empty() ? nullptr : kyFigures.front();
    if (!figure)
        return;
    KyFloatProperty* x = figure->getXPosControl();
    const float start = float(x->getValue());
    int step = 0;
    for (auto _ : state)
        state.SetIterationTime(kyTimedPeerMove(x, start, step++));
    x->setValue(start);
    kyReport(state);
}

void BM_RemoveFigures(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(0);
    kyRemoveFigures();
}

} // namespace

BENCHMARK(BM_PickRebuild)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PickRebuildPeer)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_TranslateMove)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_RotateMove)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_DragMovePeer)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_RemoveFigures)->Iterations(1)->UseManualTime();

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
        // Shown as a layout shows it: the scene's changes reach the view.
        views.view->onShow();
        views.host.show();
        // The peer is a window of its own of the view's size, with the view's pixel format: the
        // view is multisampled while the user's antialiasing is on (the default), and a peer of one
        // sample a pixel would weigh the samples, not the view's drawing.
        views.peer.setFormat(KyGLContext::chooseFormat(views.peer.format()));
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
            result = kyBenchRunWithPeers(argc, argv,
                                         {{"BM_PickRebuild", "BM_PickRebuildPeer"},
                                          {"BM_TranslateMove", "BM_DragMovePeer"},
                                          {"BM_RotateMove", "BM_DragMovePeer"}});
        } else {
            std::fprintf(stderr, "bench_viewport: no OpenGL views on this display\n");
            result = 1;
        }
        kyViews = nullptr;
        return result;
    });
}
