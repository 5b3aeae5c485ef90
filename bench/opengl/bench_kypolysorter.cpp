// The polygon sorter on 100,000 transparent quads of a hair-like set (5,000 thin strands of 20
// segments hanging from a head, mostly apart from each other):
// - filing them into the tree and sorting it for an eye, against a std::sort of the same quads by
//   the distance of their centroids from the eye;
// - drawing the sorted quads, against drawing the same quads in the mesh's order with the same
//   vertex layout, each run ending in a glFinish, into a 512 x 512 frame buffer on the X server's
//   Mesa.
#include "kybenchpeers.h"
#include "shapes/kybenchgl.h"

#include "base/kytsharedpointer.h"
#include "base/kyvec3.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kybspface.h"
#include "opengl/kypolysorter.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int kyStrands = 5000;
constexpr int kySegments = 20;
const KyVec3 kyEye(0.0f, 5.0f, 60.0f);

// Strands rooted over the upper half of a sphere of radius 10, each hanging down in small curling
// steps; a segment is a strip 0.15 wide across the strand, tangent to the head.
KyPolyMesh* kyHairMesh()
{
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    mesh->activateMaterial(0);
    std::mt19937 random(71);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int vertex = 0;
    for (int s = 0; s < kyStrands; ++s) {
        const float theta = 2.0f * float(M_PI) * unit(random);
        const float phi = 0.5f * float(M_PI) * unit(random);
        KyVec3 root(10.0f * std::cos(theta) * std::sin(phi), 10.0f * std::cos(phi), 10.0f * std::sin(theta) * std::sin(phi));
        KyVec3 across(-std::sin(theta), 0.0f, std::cos(theta));
        across = across * 0.075f;
        KyVec3 down = root;
        down.normalize();
        for (int k = 0; k < kySegments; ++k) {
            // Out from the head at first, then falling, with a little curl.
            down = down * 0.8f + KyVec3(0.05f * std::sin(float(k + s)), -0.6f, 0.05f * std::cos(float(k * 3 + s)));
            down.normalize();
            const KyVec3 tip = root + down;
            for (const KyVec3& p : {root - across, root + across, tip + across, tip - across})
                mesh->addVertex(p.x, p.y, p.z);
            const float v0 = float(k) / kySegments;
            const float v1 = float(k + 1) / kySegments;
            const float uvs[4][2] = {{0.0f, v0}, {1.0f, v0}, {1.0f, v1}, {0.0f, v1}};
            for (const auto& uv : uvs)
                mesh->getUVs()->appendPnt2Value(uv);
            mesh->startFace();
            for (int c = 0; c < 4; ++c)
                mesh->addFaceEdge(vertex + c, vertex + c);
            mesh->finishFace();
            vertex += 4;
            root = tip;
        }
    }
    mesh->finishEdit();
    mesh->getNormalsPtr();
    return mesh;
}

struct KyHair
{
    KyTSharedPointer<KyPolyMesh> mesh;
    KyTSharedPointer<KyMaterial> material;
    KyHair() : mesh(kyHairMesh()), material(new KyDefaultMaterial) { material->setBaseOpacity(0.5f); }
};

KyHair& kyHair()
{
    static KyHair hair;
    return hair;
}

void BM_SorterFileAndSort(benchmark::State& state)
{
    KyHair& hair = kyHair();
    const KyFaceGroup* group = hair.mesh->getMaterialGroup(0);
    int polygons = 0;
    for (auto _ : state) {
        auto* sorter = new KyPolySorter;
        sorter->addPolygons(hair.mesh.getPointer(), group, hair.material.getPointer());
        sorter->doSort(kyEye);
        benchmark::DoNotOptimize(sorter->getNumSorted());
        polygons = sorter->getNumPolygons();
        state.PauseTiming();
        delete sorter;
        state.ResumeTiming();
    }
    state.counters["polygons"] = polygons;
    state.SetItemsProcessed(state.iterations() * kyStrands * kySegments);
}

// The peer: each quad's centroid from the mesh's corners, its distance from the eye, and the
// quads sorted farthest first.
void BM_StdSortByCentroid(benchmark::State& state)
{
    KyHair& hair = kyHair();
    const KyPolyMesh* mesh = hair.mesh.getPointer();
    const KyFaceGroup* group = mesh->getMaterialGroup(0);
    const KyQuad* quads = mesh->getQuadsPtr();
    const KyPnt3* points = mesh->getVerticesPtr();
    std::vector<std::pair<float, int>> order;
    for (auto _ : state) {
        order.clear();
        order.reserve(size_t(group->getNumQuads()));
        for (int i = 0; i < group->getNumQuads(); ++i) {
            const KyQuad& quad = quads[group->getQuad(i)];
            KyVec3 centre(0.0f, 0.0f, 0.0f);
            for (const KyHalfEdge& corner : quad.edges) {
                const KyPnt3& p = points[corner.vertIdx];
                centre = centre + KyVec3(p.x, p.y, p.z);
            }
            const KyVec3 away = centre * 0.25f - kyEye;
            order.emplace_back(away.dot(away), group->getQuad(i));
        }
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kyStrands * kySegments);
}

constexpr int kyFrameSide = 512;

struct KyDrawFrame
{
    std::unique_ptr<QOpenGLFramebufferObject> target;
    QOpenGLFunctions_2_1* gl = nullptr;
    std::unique_ptr<KyPolySorter> sorter;
    KyTSharedPointer<KyDrawStyle> style;
};

std::unique_ptr<KyDrawFrame> kyFrame;

// The frame buffer, bound and looked at from the eye, with the hair filed and sorted once.
KyDrawFrame* kyDrawFrame(benchmark::State& state)
{
    if (!kyBenchGL("bench_polysorter").ready) {
        state.SkipWithError("no OpenGL display");
        return nullptr;
    }
    if (!kyFrame) {
        kyFrame = std::make_unique<KyDrawFrame>();
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        kyFrame->target = std::make_unique<QOpenGLFramebufferObject>(kyFrameSide, kyFrameSide, format);
        kyFrame->gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
        kyFrame->sorter = std::make_unique<KyPolySorter>();
        KyHair& hair = kyHair();
        kyFrame->sorter->addPolygons(hair.mesh.getPointer(), hair.mesh->getMaterialGroup(0), hair.material.getPointer());
        kyFrame->sorter->doSort(kyEye);
        kyFrame->style = new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED);
    }
    QOpenGLFunctions_2_1* gl = kyFrame->gl;
    kyFrame->target->bind();
    gl->glViewport(0, 0, kyFrameSide, kyFrameSide);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gluPerspective(30.0, 1.0, 1.0, 200.0);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gluLookAt(kyEye.x, kyEye.y, kyEye.z, 0, 0, 0, 0, 1, 0);
    gl->glEnable(GL_LIGHTING);
    gl->glEnable(GL_LIGHT0);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDepthMask(GL_FALSE);
    return kyFrame.get();
}

void BM_SorterDraw(benchmark::State& state)
{
    KyDrawFrame* frame = kyDrawFrame(state);
    if (!frame)
        return;
    for (auto _ : state) {
        frame->gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        frame->sorter->draw(*frame->style);
        frame->gl->glFinish();
    }
    state.counters["polygons"] = frame->sorter->getNumSorted();
    // The corners sent, against the unsorted draw's four a quad: what the immediate-mode draw's
    // time follows.
    qint64 points = 0;
    for (int i = 0; i < frame->sorter->getNumSorted(); ++i)
        points += frame->sorter->getSorted(i)->numPoints;
    state.counters["points"] = double(points);
    state.SetItemsProcessed(state.iterations() * kyStrands * kySegments);
}

// The peer: the same quads in the mesh's order, one polygon each with its normals, in one
// material.
void BM_UnsortedDraw(benchmark::State& state)
{
    KyDrawFrame* frame = kyDrawFrame(state);
    if (!frame)
        return;
    QOpenGLFunctions_2_1* gl = frame->gl;
    KyHair& hair = kyHair();
    const KyPolyMesh* mesh = hair.mesh.getPointer();
    const KyFaceGroup* group = mesh->getMaterialGroup(0);
    const KyQuad* quads = mesh->getQuadsPtr();
    const float* points = &mesh->getVerticesPtr()->x;
    const float* normals = mesh->getNormalsPtr();
    for (auto _ : state) {
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl->glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
        hair.material->setGL(*frame->style);
        for (int i = 0; i < group->getNumQuads(); ++i) {
            const KyQuad& quad = quads[group->getQuad(i)];
            gl->glBegin(GL_POLYGON);
            for (const KyHalfEdge& corner : quad.edges) {
                gl->glNormal3fv(normals + 3 * corner.normIdx);
                gl->glVertex3fv(points + 3 * corner.vertIdx);
            }
            gl->glEnd();
        }
        hair.material->unsetGL(*frame->style);
        gl->glFinish();
    }
    state.counters["points"] = 4.0 * group->getNumQuads();
    state.SetItemsProcessed(state.iterations() * kyStrands * kySegments);
}

} // namespace

BENCHMARK(BM_StdSortByCentroid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SorterFileAndSort)->Unit(benchmark::kMillisecond);
// Mesa draws on threads of its own: the clock, not this thread's processor time, measures it.
BENCHMARK(BM_UnsortedDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SorterDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    const int result = kyBenchRunWithPeers(
        argc, argv, {{"BM_SorterFileAndSort", "BM_StdSortByCentroid"}, {"BM_SorterDraw", "BM_UnsortedDraw"}});
    // The buffers go while their context is current.
    kyFrame.reset();
    kyBenchGLRelease("bench_polysorter");
    return result;
}
