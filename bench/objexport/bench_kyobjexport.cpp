// The OBJ exporter's hot paths, each beside its peer in the same run:
//  - writing a prop of 1,000,000 vertices and 1,000,000 quads with UVs and normals, silently,
//    against a plain loop that formats the same numbers with snprintf("%g") into one buffer and
//    writes it with fwrite. Target: within 1.5x.
//  - preparing an 80-bone welded figure of 1,000,000 vertices in all, against copying the same
//    vertex, UV and face arrays with memcpy. Target: within 4x. The figure has been updated once,
//    as one in a scene has when it was drawn, so its welds hold their pairs: 4.6 to 4.8 times
//    when the export found every seam's pairs itself, 2.5 to 2.7 with the welds' own.
// The suite runs both on small fixtures; run bench_objexport by hand for the figures.
#include "kyexportmesh.h"
#include "kyobjexporter.h"

#include "kybenchgrid.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kybenchcore.h"
#include "render/kymaterial.h"
#include "rigging/kyweld.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

QTemporaryDir& kyBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A grid of side × side vertices, quads between them, one UV value per vertex.
KyPolyMesh* kyBenchGrid(int side, float y0)
{
    auto* mesh = new KyPolyMesh;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            mesh->addVertex(float(i) * 0.37f, y0 + float(j) * 0.37f, std::sin(float(i + j)) * 3.1f);
    KyMap* uvs = mesh->getUVs();
    uvs->setNumValues(side * side);
    for (int k = 0; k < side * side; ++k) {
        const float uv[2] = {float(k % side) / float(side), float(k / side) / float(side)};
        uvs->setPnt2Value(k, uv);
    }
    kyBenchGridQuads(*mesh, side);
    return mesh;
}

void kyBenchGiveShape(KyNode* node, KyPolyMesh* mesh, KyMaterial* material)
{
    auto* object = new KyObject;
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    shape->addMaterial(material);
    object->addShape(shape);
    node->setObject(object);
    object->update(*node, false);
}

KyNode* kyBenchProp()
{
    static KyNode* prop = [] {
        auto* node = new KyNode;
        node->setName("Grid");
        auto* m = new KyMaterial;
        m->setName("grid");
        kyBenchGiveShape(node, kyBenchGrid(kyBenchSize(1000, 100), 0), m);
        kyScene->addNode(node);
        return node;
    }();
    return prop;
}

void BM_WriteObj(benchmark::State& state)
{
    KyNode* prop = kyBenchProp();
    const int verts = prop->getObject()->getCachedGeom()->getNumVertices();
    KyObjExporter exporter;
    KyFileIOSettings options;
    options.setIntValue(QStringLiteral("RunSilent"), 1);
    options.setBoolValue(QStringLiteral("WriteVN"), true);
    const QString path = kyBenchDir().path() + QStringLiteral("/grid.obj");
    for (auto _ : state)
        if (exporter.writeFile(path, options) != 0)
            state.SkipWithError("the export failed");
    state.SetItemsProcessed(state.iterations() * verts);
}
BENCHMARK(BM_WriteObj)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same statements formatted by hand: positions scaled, UVs, normals and the faces.
void BM_SnprintfObj(benchmark::State& state)
{
    auto* mesh = static_cast<KyPolyMesh*>(kyBenchProp()->getObject()->getCachedGeom());
    const int verts = mesh->getNumVertices();
    const KyPnt3* p = mesh->getVerticesPtr();
    const float* uv = mesh->getUVs()->getPnt2ArrayPtr();
    const float* n = mesh->getNormalsPtr();
    const int numNormals = mesh->getNumNormals();
    const KyQuad* quads = mesh->getQuadsPtr();
    const int numQuads = mesh->getNumQuads();
    const float scale = 0.0041010498f;
    const QByteArray path = (kyBenchDir().path() + QStringLiteral("/plain.obj")).toLocal8Bit();
    std::vector<char> buffer(size_t(verts) * 200 + size_t(numQuads) * 120 + 1024);
    for (auto _ : state) {
        char* out = buffer.data();
        for (int i = 0; i < verts; ++i)
            out += std::sprintf(out, "v %g %g %g\n", double(p[i].x * scale), double(p[i].y * scale), double(p[i].z * scale));
        for (int i = 0; i < verts; ++i)
            out += std::sprintf(out, "vt %g %g\n", double(uv[2 * i]), double(uv[2 * i + 1]));
        for (int i = 0; n && i < numNormals; ++i)
            out += std::sprintf(out, "vn %g %g %g\n", double(n[3 * i]), double(n[3 * i + 1]), double(n[3 * i + 2]));
        for (int q = 0; q < numQuads; ++q) {
            const KyHalfEdge* e = quads[q].edges;
            out += std::sprintf(out, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", e[0].vertIdx + 1, e[0].uvwIdx + 1,
                                e[0].vertIdx + 1, e[1].vertIdx + 1, e[1].uvwIdx + 1, e[1].vertIdx + 1, e[2].vertIdx + 1,
                                e[2].uvwIdx + 1, e[2].vertIdx + 1, e[3].vertIdx + 1, e[3].uvwIdx + 1, e[3].vertIdx + 1);
        }
        FILE* f = std::fopen(path.constData(), "wb");
        if (!f) {
            state.SkipWithError("cannot write");
            break;
        }
        std::fwrite(buffer.data(), 1, size_t(out - buffer.data()), f);
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * verts);
}
BENCHMARK(BM_SnprintfObj)->Unit(benchmark::kMillisecond)->UseRealTime();

// 80 bones of a grid each, every bone welded to the one before along their shared row.
KySkeleton* kyBenchFigure()
{
    static KySkeleton* figure = [] {
        auto* skeleton = new KySkeleton;
        skeleton->setName("Figure");
        const int side = kyBenchSize(112, 12);
        auto* m = new KyMaterial;
        m->setName("skin");
        KyNode* parent = skeleton;
        KyBone* previous = nullptr;
        for (int b = 0; b < 80; ++b) {
            auto* bone = new KyBone;
            bone->setName(QByteArray("bone" + QByteArray::number(b)).constData());
            parent->addNodeChild(bone);
            kyBenchGiveShape(bone, kyBenchGrid(side, float(b * (side - 1)) * 0.37f), m);
            if (previous)
                skeleton->addWeld(new KyWeld(bone, previous));
            previous = bone;
            parent = bone;
        }
        // As a figure in a scene stands once it was drawn: its welds closed their seams.
        skeleton->update(false);
        return skeleton;
    }();
    return figure;
}

void BM_PrepareFigure(benchmark::State& state)
{
    KySkeleton* figure = kyBenchFigure();
    int verts = 0;
    for (auto _ : state) {
        auto* record = new KyExportMesh;
        record->prepareFigure(figure, true, true, -1, -1);
        verts = record->getGeometry() ? record->getGeometry()->getNumVertices() : 0;
        record->release();
    }
    state.counters["vertices"] = verts;
    state.SetItemsProcessed(state.iterations() * verts);
}
BENCHMARK(BM_PrepareFigure)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyFigureArrays(benchmark::State& state)
{
    QList<KyBone*> bones;
    kyBenchFigure()->getAllBones(bones);
    int verts = 0;
    for (KyBone* b : bones)
        verts += b->getObject()->getCachedGeom()->getNumVertices();
    std::vector<KyPnt3> points;
    std::vector<float> uvs;
    std::vector<KyQuad> quads;
    for (auto _ : state) {
        points.assign(size_t(verts), KyPnt3{});
        uvs.assign(size_t(verts) * 2, 0.0f);
        quads.assign(size_t(verts), KyQuad{});
        size_t pv = 0, pq = 0;
        for (KyBone* b : bones) {
            auto* g = static_cast<KyPolyMesh*>(b->getObject()->getCachedGeom());
            const int n = g->getNumVertices();
            std::memcpy(points.data() + pv, g->getVerticesPtr(), size_t(n) * sizeof(KyPnt3));
            std::memcpy(uvs.data() + 2 * pv, g->getUVs()->getPnt2ArrayPtr(), size_t(n) * 2 * sizeof(float));
            std::memcpy(quads.data() + pq, g->getQuadsPtr(), size_t(g->getNumQuads()) * sizeof(KyQuad));
            pv += size_t(n);
            pq += size_t(g->getNumQuads());
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::DoNotOptimize(quads.data());
    }
    state.SetItemsProcessed(state.iterations() * verts);
}
BENCHMARK(BM_CopyFigureArrays)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Every run allocates and frees blocks of megabytes; large blocks stay in the heap instead of
    // being mapped afresh each time (see bench_kyshapes.cpp).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return kyBenchRunInCore(argc, argv, {{"BM_WriteObj", "BM_SnprintfObj"}, {"BM_PrepareFigure", "BM_CopyFigureArrays"}},
                            [] {
                                if (kyScene)
                                    kyScene->clear();
                            });
}
