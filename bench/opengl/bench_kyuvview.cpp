// The UV view's layouts, on the X server's Mesa:
// - BM_UVBuild/<faces>: building the layout of a mesh of that many quads (its points, faces and the
//   line segments that are drawn), per face. Wanted: linear, the time per face at 200,000 faces
//   within about 1.2x of that at 20,000 (the ratio line BM_UVBuild/200000 / BM_UVBuild/20000).
//   BM_UVTouch/<faces> is the least any such layout costs, the mesh's UV indices read and the
//   edges' ends written: its own ratio between the sizes is what the memory alone adds once the
//   mesh outgrows the caches, and BM_UVBuild / BM_UVTouch at each size what the layout adds.
// - BM_UVPaint: a frame of the UV widget showing the 200,000-face layout (clear, projection, the
//   unit square, the layout's segments as one glDrawElements over its points), against
//   BM_UVPaintPeer: a bare OpenGL widget of the same size that clears, sets the same projection
//   and draws the same line segments from one array of their ends with one glDrawArrays. Wanted:
//   within 2x.
// Each frame is drawn into the widget's own frame buffer to its glFinish.
#include "kybenchapp.h"

#include "kyuvset.h"
#include "kyuvwgt.h"

#include "base/kyquad.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <benchmark/benchmark.h>

#include "kybenchglframes.h"
#include "kybenchpeers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QWindow>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kyWidth = 800;
constexpr int kyHeight = 600;

const int kySmallFaces = kyBenchSize(20000, 2000);
const int kyLargeFaces = kyBenchSize(200000, 20000);

// A grid of 200-quad rows, one UV value per vertex over the unit square, made once for each size.
KyPolyMesh* kyGridMesh(int faces)
{
    static std::map<int, KyPolyMesh*> made;
    if (KyPolyMesh* mesh = made[faces])
        return mesh;
    const int columns = 200;
    const int rows = (faces + columns - 1) / columns;
    auto* mesh = new KyPolyMesh;
    mesh->ref();
    mesh->beginEdit(false);
    KyMap* uvs = mesh->getUVs();
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const float uv[2] = {float(c) / float(columns), float(r) / float(rows)};
            mesh->addVertex(uv[0], uv[1], 0.0f);
            uvs->appendPnt2Value(uv);
        }
    }
    mesh->activateMaterial(0);
    for (int f = 0; f < faces; ++f) {
        const int v = (f / columns) * (columns + 1) + f % columns;
        mesh->startFace();
        for (int corner : {v, v + 1, v + columns + 2, v + columns + 1})
            mesh->addFaceEdge(corner, corner);
        mesh->finishFace();
    }
    mesh->finishEdit();
    made[faces] = mesh;
    return mesh;
}

void BM_UVBuild(benchmark::State& state)
{
    const int faces = int(state.range(0));
    KyPolyMesh* mesh = kyGridMesh(faces);
    int drawn = 0;
    for (auto _ : state) {
        KyUVSet set(mesh);
        drawn = set.getNumSegments();
        benchmark::DoNotOptimize(set.getSegments());
    }
    if (drawn != faces * 4)
        state.SkipWithError("the layout does not hold every edge of every face");
    state.SetItemsProcessed(int64_t(state.iterations()) * faces);
}

// What any layout of edges costs at the least: each quad's four UV indices read from the mesh and
// its eight edge ends written, into an array made for the run as the layout makes its own.
void BM_UVTouch(benchmark::State& state)
{
    const int faces = int(state.range(0));
    KyPolyMesh* mesh = kyGridMesh(faces);
    const KyQuad* quads = mesh->getQuadsPtr();
    for (auto _ : state) {
        std::unique_ptr<unsigned int[]> ends(new unsigned int[8 * size_t(faces)]);
        unsigned int* out = ends.get();
        for (int f = 0; f < faces; ++f) {
            const KyHalfEdge* c = quads[f].edges;
            out[0] = unsigned(c[0].uvwIdx);
            out[1] = out[2] = unsigned(c[1].uvwIdx);
            out[3] = out[4] = unsigned(c[2].uvwIdx);
            out[5] = out[6] = unsigned(c[3].uvwIdx);
            out[7] = out[0];
            out += 8;
        }
        benchmark::DoNotOptimize(ends.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * faces);
}

// The peer: clears, sets the widget's projection and draws the segments from one array.
class KyUVBarePeer : public QOpenGLWidget
{
public:
    std::vector<float> segments;

protected:
    void initializeGL() override
    {
        QOpenGLFunctions_2_1* gl = functions();
        gl->glDisable(GL_LIGHTING);
        gl->glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
public:
    void paintGL() override
    {
        QOpenGLFunctions_2_1* gl = functions();
        gl->glViewport(0, 0, width(), height());
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const double half = 0.5 / 0.9;
        const double aspect = double(width()) / double(height());
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadIdentity();
        gl->glOrtho(0.5 - half * aspect, 0.5 + half * aspect, 0.5 - half, 0.5 + half, -1.0, 1.0);
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
        gl->glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        if (segments.empty())
            return;
        gl->glEnableClientState(GL_VERTEX_ARRAY);
        gl->glVertexPointer(2, GL_FLOAT, 0, segments.data());
        gl->glDrawArrays(GL_LINES, 0, GLsizei(segments.size() / 2));
        gl->glDisableClientState(GL_VERTEX_ARRAY);
    }

private:
    QOpenGLFunctions_2_1* functions() const
    {
        return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
    }
};

// The widget's frame drawn on request: a repaint of a shown widget may find nothing to do.
class KyUVBenchWgt : public KyUVWgt
{
public:
    using KyUVWgt::paintGL;
};

// Each a child of a window of its own, as the UV view's widget is in a frame.
struct KyUVBenchViews
{
    QWidget host;
    QWidget peerHost;
    KyUVBenchWgt widget;
    KyUVBarePeer peer;
};

KyUVBenchViews* kyUVViews = nullptr;

void BM_UVPaint(benchmark::State& state)
{
    kyBenchFrames(state, &kyUVViews->widget);
}

void BM_UVPaintPeer(benchmark::State& state)
{
    kyBenchFrames(state, &kyUVViews->peer);
}

} // namespace

BENCHMARK(BM_UVBuild)->Arg(kySmallFaces)->Arg(kyLargeFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UVTouch)->Arg(kySmallFaces)->Arg(kyLargeFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UVPaint)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_UVPaintPeer)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    return kyBenchRunInCore("bench_uvview", [&]() {
        auto views = std::make_unique<KyUVBenchViews>();
        auto* set = new KyUVSet(kyGridMesh(kyLargeFaces));
        // The same segments, each end's (u, v) written out.
        for (int i = 0; i < 2 * set->getNumSegments(); ++i) {
            const unsigned int point = set->getSegments()[i];
            views->peer.segments.push_back(set->getU(int(point)));
            views->peer.segments.push_back(set->getV(int(point)));
        }
        views->widget.setUV(set);
        const bool shown = kyBenchShowWidgets({{&views->host, &views->widget}, {&views->peerHost, &views->peer}}, kyWidth, kyHeight);
        int result = 1;
        kyUVViews = views.get();
        if (shown) {
            const std::string small = "BM_UVBuild/" + std::to_string(kySmallFaces);
            const std::string large = "BM_UVBuild/" + std::to_string(kyLargeFaces);
            const std::string touchSmall = "BM_UVTouch/" + std::to_string(kySmallFaces);
            const std::string touchLarge = "BM_UVTouch/" + std::to_string(kyLargeFaces);
            result = kyBenchRunWithPeers(argc, argv,
                                         {{large, small}, {touchLarge, touchSmall}, {"BM_UVBuild", "BM_UVTouch"},
                                          {"BM_UVPaint", "BM_UVPaintPeer"}});
        } else {
            std::fprintf(stderr, "bench_uvview: no OpenGL widgets on this display\n");
        }
        kyUVViews = nullptr;
        return result;
    });
}
