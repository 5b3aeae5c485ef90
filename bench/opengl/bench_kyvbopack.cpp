// Drawing a 1,000-triangle mesh 10,000 times through the vertex-buffer pack, with its size and
// binding queries, against the binds and glDrawElements calls made directly; each run ends in a
// glFinish. In the same context, the accumulation buffer's adding of a 1920 x 1080 frame against
// the frame's float read-back alone.
#include "kybenchpeers.h"
#include "shapes/kybenchgl.h"

#include "opengl/kyoglaccumulator.h"
#include "opengl/kyvbopack.h"
#include "shapes/kyprimindexbuffer.h"

#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Four benchmarks form two pairs, each a subject and its direct OpenGL peer, working on the same
// shared objects so that the pair differs only in the calls made. Each case starts through
// kyBenchMesh, which checks for a context and builds the mesh on first use; the frame cases go on
// through kyBenchFrame, which leaves a cleared framebuffer bound for the caller to release. A null
// from either means the case is already marked as skipped and must return before its timing loop.
// Mesh and framebuffer outlive the cases in globals, so main frees them before it releases the
// context.
constexpr int kyBenchTriangles = 1000;

// A strip of small triangles, so that the draw calls, not the filling, are measured.
struct KyBenchMesh
{
    KyVertexBuffer positions, normals;
    KyTArray<KyPrimIndexBuffer> prims;
    QOpenGLFunctions_2_1* gl = nullptr;

    KyBenchMesh()
    {
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
        std::vector<float> p, n;
        std::vector<unsigned> indices;
        // A strip of N triangles needs N + 2 vertices, here 1,002. The integer division i / 2 puts
        // two vertices at each x: 0 and 1 at -0.9, 2 and 3 at -0.8982, while i % 2 sets the lower
        // or upper edge. The last pair has i / 2 = 500, so the strip ends at x = 0.
        for (int i = 0; i < kyBenchTriangles + 2; ++i) {
            p.insert(p.end(), {-0.9f + 1.8f * float(i / 2) / float(kyBenchTriangles), float(i % 2) * 0.004f, 0.0f});
            n.insert(n.end(), {0.0f, 0.0f, 1.0f});
        }
        // Neighbouring triangles share two vertices: 0 is (0, 1, 2), 1 is (1, 2, 3), and the last,
        // 999, ends at vertex 1001. Winding alternates along the strip, so face culling would drop
        // half of it.
        for (int t = 0; t < kyBenchTriangles; ++t)
            indices.insert(indices.end(), {unsigned(t), unsigned(t + 1), unsigned(t + 2)});
        positions.setData(qint64(p.size() * 4), p.data(), GL_STATIC_DRAW);
        normals.setData(qint64(n.size() * 4), n.data(), GL_STATIC_DRAW);
        KyPrimIndexBuffer prim;
        prim.setCount(int(indices.size()));
        prim.getBuffer()->setData(qint64(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        prims.append(prim);
        // While a buffer stays bound, OpenGL reads array and index pointers as offsets into it, so
        // later code passing client memory would break.
        KyVertexBuffer::bindBuffer(0);
        KyElementBuffer::bindBuffer(0);
    }
};

std::unique_ptr<KyBenchMesh> mesh;

KyBenchMesh* kyBenchMesh(benchmark::State& state)
{
    if (!kyBenchGL("bench_opengl").ready) {
        state.SkipWithError("no OpenGL display");
        return nullptr;
    }
    // The constructor takes its functions from the current context and fills buffers there, so it
    // can run only after the check above.
    if (!mesh)
        mesh = std::make_unique<KyBenchMesh>();
    return mesh.get();
}

void BM_VBOPackDraws(benchmark::State& state)
{
    KyBenchMesh* mesh = kyBenchMesh(state);
    if (!mesh)
        return;
    const int draws = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < draws; ++i) {
            // The pack is made anew for each draw, so its construction and destruction are part of
            // the measured cost.
            KyVBOPack pack;
            pack.setVertexBuffer(&mesh->positions, 3, GL_FLOAT, 0);
            pack.setNormalBuffer(&mesh->normals, GL_FLOAT, 0);
            pack.setArraysUsed(true, true, false);
            pack.drawPrimIndexBuffers(mesh->prims);
        }
        // Waits until the queued draws are done, inside the timing but once per iteration, not per
        // draw.
        mesh->gl->glFinish();
    }
    state.SetItemsProcessed(state.iterations() * draws);
}

void BM_DirectDraws(benchmark::State& state)
{
    KyBenchMesh* mesh = kyBenchMesh(state);
    if (!mesh)
        return;
    QOpenGLFunctions_2_1* gl = mesh->gl;
    const int draws = int(state.range(0));
    const KyPrimIndexBuffer& prim = mesh->prims[0];
    for (auto _ : state) {
        for (int i = 0; i < draws; ++i) {
            gl->glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            // glVertexPointer and glNormalPointer capture the array buffer bound at the time of
            // the call, so each bind must precede its pointer call; the null pointers are offset
            // 0.
            gl->glBindBuffer(GL_ARRAY_BUFFER, mesh->positions.getName());
            gl->glEnableClientState(GL_VERTEX_ARRAY);
            gl->glVertexPointer(3, GL_FLOAT, 0, nullptr);
            gl->glBindBuffer(GL_ARRAY_BUFFER, mesh->normals.getName());
            gl->glEnableClientState(GL_NORMAL_ARRAY);
            gl->glNormalPointer(GL_FLOAT, 0, nullptr);
            gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, prim.getBuffer()->getName());
            gl->glDrawElements(prim.getMode(), prim.getCount(), GL_UNSIGNED_INT, nullptr);
            gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
            gl->glPopClientAttrib();
        }
        gl->glFinish();
    }
    state.SetItemsProcessed(state.iterations() * draws);
}

constexpr int kyBenchFrameWidth = 1920;
constexpr int kyBenchFrameHeight = 1080;

std::unique_ptr<QOpenGLFramebufferObject> frame;

// A full-HD frame buffer object, bound, holding a grey frame.
QOpenGLFunctions_2_1* kyBenchFrame(benchmark::State& state)
{
    KyBenchMesh* mesh = kyBenchMesh(state);
    if (!mesh)
        return nullptr;
    if (!frame)
        frame = std::make_unique<QOpenGLFramebufferObject>(kyBenchFrameWidth, kyBenchFrameHeight);
    frame->bind();
    mesh->gl->glViewport(0, 0, kyBenchFrameWidth, kyBenchFrameHeight);
    mesh->gl->glClearColor(0.25f, 0.5f, 0.75f, 0.5f);
    mesh->gl->glClear(GL_COLOR_BUFFER_BIT);
    return mesh->gl;
}

void BM_AccumulateFrame(benchmark::State& state)
{
    QOpenGLFunctions_2_1* gl = kyBenchFrame(state);
    if (!gl)
        return;
    // Constructed outside the loop, so its set-up is untimed and one accumulator takes the frames
    // of all iterations.
    KyOGLAccumulator accumulator(QRect(0, 0, kyBenchFrameWidth, kyBenchFrameHeight));
    for (auto _ : state)
        accumulator.accumulate(0.25f);
    benchmark::DoNotOptimize(accumulator.getNumPasses());
    frame->release();
}

void BM_ReadFrameFloats(benchmark::State& state)
{
    QOpenGLFunctions_2_1* gl = kyBenchFrame(state);
    if (!gl)
        return;
    // Four floats a pixel make 8,294,400 floats, about 33 MB, allocated before timing starts.
    std::vector<float> pixels(size_t(kyBenchFrameWidth) * kyBenchFrameHeight * 4);
    for (auto _ : state) {
        // A row is 1920 x 16 = 30,720 bytes, a multiple of 4, so no padding is added and the frame
        // fits the vector exactly.
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl->glReadPixels(0, 0, kyBenchFrameWidth, kyBenchFrameHeight, GL_RGBA, GL_FLOAT, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    frame->release();
}

} // namespace

BENCHMARK(BM_ReadFrameFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccumulateFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectDraws)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VBOPackDraws)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Each pair names the subject first and its peer second, spelled as registered above.
    const int result = kyBenchRunWithPeers(argc, argv, {{"BM_VBOPackDraws", "BM_DirectDraws"}, {"BM_AccumulateFrame", "BM_ReadFrameFloats"}});
    // The buffers go while their context is current.
    frame.reset();
    mesh.reset();
    kyBenchGLRelease("bench_opengl");
    return result;
}
