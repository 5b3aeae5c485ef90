// The geometry hot paths against their peers in the same run: an importer appending a million
// vertices and a million UVs one at a time, against std::vector::push_back of the same values;
// and the vertex buffer upload of a million vertices with 50,000 split vertices, against one
// glBufferData of the same bytes from a flat std::vector<float> in the same context.
#include "base/kypair.h"
#include "base/kytblockarray.h"
#include "base/kytsharedpointer.h"
#include "shapes/kymap.h"
#include "shapes/kyvertexmesh.h"

#include "kybenchgl.h"
#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

#include <malloc.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kyBenchItems = 1000000;
constexpr int kyBenchSplit = 50000;

class KyBenchMesh : public KyVertexMesh
{
public:
    KyVertexMesh* getModifiableGeom(bool) const override { return nullptr; }
    using KyVertexMesh::updateVertexBufferObject;
};

void BM_VectorPushBackPoint(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::array<float, 3>> points;
        for (int i = 0; i < kyBenchItems; ++i)
            points.push_back({float(i), 0.5f, -float(i)});
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * kyBenchItems);
}

// As an importer builds a mesh: inside one edit, so that one signal goes at the end.
void BM_MeshAddVertex(benchmark::State& state)
{
    for (auto _ : state) {
        KyTSharedPointer<KyBenchMesh> mesh(new KyBenchMesh);
        mesh->beginEdit(false);
        for (int i = 0; i < kyBenchItems; ++i)
            mesh->addVertex(float(i), 0.5f, -float(i));
        mesh->finishEdit();
        benchmark::DoNotOptimize(mesh->getVerticesPtr());
    }
    state.SetItemsProcessed(state.iterations() * kyBenchItems);
}

// Outside an edit every vertex announces itself (to no receiver here).
void BM_MeshAddVertexUnbracketed(benchmark::State& state)
{
    for (auto _ : state) {
        KyTSharedPointer<KyBenchMesh> mesh(new KyBenchMesh);
        for (int i = 0; i < kyBenchItems; ++i)
            mesh->addVertex(float(i), 0.5f, -float(i));
        benchmark::DoNotOptimize(mesh->getVerticesPtr());
    }
    state.SetItemsProcessed(state.iterations() * kyBenchItems);
}

void BM_VectorPushBackUV(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::array<float, 2>> uvs;
        for (int i = 0; i < kyBenchItems; ++i)
            uvs.push_back({float(i), 0.5f});
        benchmark::DoNotOptimize(uvs.data());
    }
    state.SetItemsProcessed(state.iterations() * kyBenchItems);
}

void BM_MapAppendPnt2Value(benchmark::State& state)
{
    for (auto _ : state) {
        KyTSharedPointer<KyMap> map(new KyMap(KyMap::FLOAT2_MAP));
        for (int i = 0; i < kyBenchItems; ++i) {
            const float uv[2] = {float(i), 0.5f};
            map->appendPnt2Value(uv);
        }
        benchmark::DoNotOptimize(map->getPnt2ArrayPtr());
    }
    state.SetItemsProcessed(state.iterations() * kyBenchItems);
}

void BM_GLBufferDataFlat(benchmark::State& state)
{
    if (!kyBenchGL("bench_shapes").ready) {
        state.SkipWithError("needs OpenGL on an X display (the suite runs under xvfb-run)");
        return;
    }
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    const int split = int(state.range(0));
    const std::vector<float> flat(size_t(kyBenchItems + split) * 3, 0.25f);
    GLuint name = 0;
    f->glGenBuffers(1, &name);
    f->glBindBuffer(GL_ARRAY_BUFFER, name);
    for (auto _ : state) {
        f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(flat.size() * sizeof(float)), flat.data(), 0x88E0);
        f->glFinish();
    }
    f->glDeleteBuffers(1, &name);
    state.SetBytesProcessed(state.iterations() * qint64(flat.size() * sizeof(float)));
}

void BM_MeshVertexBufferUpload(benchmark::State& state)
{
    if (!kyBenchGL("bench_shapes").ready) {
        state.SkipWithError("needs OpenGL on an X display (the suite runs under xvfb-run)");
        return;
    }
    KyTSharedPointer<KyBenchMesh> mesh(new KyBenchMesh);
    KyPnt3* points = mesh->setVertexArray(kyBenchItems);
    for (int i = 0; i < kyBenchItems; ++i)
        points[i] = KyPnt3(float(i), 0.5f, -float(i));
    const int count = int(state.range(0));
    KyTBlockArray<KyPair<int>> split(1024);
    for (int j = 0; j < count; ++j)
        split.append({(j * 19) % kyBenchItems, j});
    for (auto _ : state) {
        mesh->updateVertexBufferObject(&split);
        QOpenGLContext::currentContext()->functions()->glFinish();
    }
    state.SetBytesProcessed(state.iterations() * qint64(kyBenchItems + count) * 12);
}

} // namespace

BENCHMARK(BM_VectorPushBackPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshAddVertex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshAddVertexUnbracketed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPushBackUV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapAppendPnt2Value)->Unit(benchmark::kMillisecond);
// Without split vertices the pair shows what reserving and then filling costs against one upload
// with data; the split vertices add their gather and a second fill.
BENCHMARK(BM_GLBufferDataFlat)->Arg(0)->Arg(kyBenchSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshVertexBufferUpload)->Arg(0)->Arg(kyBenchSplit)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Every run allocates and frees blocks of megabytes. Left to itself the allocator hands such
    // blocks back to the system and maps them afresh, and which of the pair pays the page faults
    // for that depends on the sizes it happens to see; here large blocks stay in the heap for both.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const int result = kyBenchRunWithPeers(argc, argv,
                                           {{"BM_MeshAddVertex", "BM_VectorPushBackPoint"},
                                            {"BM_MeshAddVertexUnbracketed", "BM_VectorPushBackPoint"},
                                            {"BM_MapAppendPnt2Value", "BM_VectorPushBackUV"},
                                            {"BM_MeshVertexBufferUpload", "BM_GLBufferDataFlat"}});
    // The context goes before the toolkit application, and both before the program's statics.
    KyBenchGL& gl = kyBenchGL("bench_shapes");
    if (gl.context)
        gl.context->doneCurrent();
    gl.context.reset();
    gl.surface.reset();
    gl.app.reset();
    return result;
}
