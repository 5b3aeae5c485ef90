// The U3D exporter's hot paths, each beside its peer in the same run:
//  - coding the base mesh of a grid of 1,000,000 triangles (positions, normals, UV values and the
//    compressed face indices) into a sink that counts, in MB of output a second, against zlib's
//    deflate at level 6 over the same raw index bytes. Target: at least half of deflate's speed
//    (a ratio of at most 2 in output time per MB).
//  - preparing a 4096 × 4096 texture (load, scale to 1024, flip, PNG) against QImage::save as PNG
//    of the same image. Target: within 1.3x.
// The suite runs both on small fixtures; run bench_u3dexport by hand for the figures.
#include "kyu3doutfile.h"
#include "kyu3dpolymeshbase.h"
#include "u3dbitstream.h"
#include "u3dio.h"

#include "kybenchgrid.h"

#include "properties/kybenchcore.h"
#include "render/kytexture.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

// MB of output a second of the last run of each side, for the note after the ratios.
double kyCoderSpeed = 0.0;
double kyDeflateSpeed = 0.0;

double kyMegabytesPerSecond(quint64 bytes, std::chrono::steady_clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds > 0.0 ? double(bytes) / 1e6 / seconds : 0.0;
}

// Takes every byte and keeps only their count.
class KyCountingSink : public U3DIO
{
public:
    bool seek(quint64 position) override
    {
        m_pos = position;
        return true;
    }
    quint64 tell() const override { return m_pos; }
    bool write(const char*, qint64 count) override
    {
        m_pos += quint64(count);
        return true;
    }

private:
    quint64 m_pos = 0;
};

// A grid of side × side vertices with a UV value each, split into two triangles a quad.
KyPolyMesh* kyBenchMesh()
{
    static KyPolyMesh* mesh = [] {
        const int side = kyBenchSize(708, 40);
        auto* m = new KyPolyMesh;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                m->addVertex(float(i) * 0.37f, float(j) * 0.37f, std::sin(float(i + j)) * 3.1f);
        KyMap* uvs = m->getUVs();
        uvs->setNumValues(side * side);
        for (int k = 0; k < side * side; ++k) {
            const float uv[2] = {float(k % side) / float(side), float(k / side) / float(side)};
            uvs->setPnt2Value(k, uv);
        }
        kyBenchGridQuads(*m, side);
        m->getNormalsPtr();
        m->ref();
        return m;
    }();
    return mesh;
}

U3DClodBase::MeshResource kyBenchResource()
{
    KyPolyMesh* mesh = kyBenchMesh();
    U3DClodBase::MeshResource r;
    r.name = U3DString(QByteArrayLiteral("Grid"));
    r.mesh = mesh;
    r.faceCount = KyU3DPolyMeshBase::countTriangles(*mesh);
    r.normalCount = quint32(mesh->getNumNormals());
    r.texCoordCount = quint32(mesh->getUVs()->getNumValues());
    return r;
}

void BM_CodeBaseMesh(benchmark::State& state)
{
    KyU3DPolyMeshBase base(kyBenchResource());
    quint64 bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        KyCountingSink sink;
        U3DBitStream stream(sink, true);
        base.write(stream);
        bytes += stream.flush();
    }
    kyCoderSpeed = kyMegabytesPerSecond(bytes, start);
    state.SetBytesProcessed(qint64(bytes));
    state.counters["triangles"] = double(base.getResource().faceCount);
}
BENCHMARK(BM_CodeBaseMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same triangles' indices as raw 32-bit words (shading, then position, normal and UV index
// of each corner), deflated at level 6.
void BM_DeflateIndices(benchmark::State& state)
{
    const KyPolyMesh* mesh = kyBenchMesh();
    std::vector<quint32> raw;
    const KyQuad* quads = mesh->getQuadsPtr();
    for (int q = 0; q < mesh->getNumQuads(); ++q) {
        const KyHalfEdge* e = quads[q].edges;
        static constexpr int kyOrders[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& corners : kyOrders) {
            raw.push_back(quads[q].material);
            for (int c = 0; c < 3; ++c) {
                raw.push_back(quint32(e[corners[c]].vertIdx));
                raw.push_back(quint32(e[corners[c]].normIdx));
                raw.push_back(quint32(e[corners[c]].uvwIdx));
            }
        }
    }
    const uLong in = uLong(raw.size() * sizeof(quint32));
    std::vector<Bytef> out(compressBound(in));
    quint64 bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), in, 6) != Z_OK) {
            state.SkipWithError("deflate failed");
            break;
        }
        bytes += size;
    }
    kyDeflateSpeed = kyMegabytesPerSecond(bytes, start);
    state.SetBytesProcessed(qint64(bytes));
}
BENCHMARK(BM_DeflateIndices)->Unit(benchmark::kMillisecond)->UseRealTime();

QTemporaryDir& kyBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A square picture with detail in it, so the PNG coder has work to do.
const QImage& kyBenchImage()
{
    static const QImage image = [] {
        const int side = kyBenchSize(4096, 256);
        QImage picture(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, int(127 + 120 * std::sin(float(x + 2 * y) * 0.01f)));
        }
        return picture;
    }();
    return image;
}

QString kyBenchImageFile()
{
    static const QString path = [] {
        const QString p = kyBenchDir().path() + QStringLiteral("/texture.png");
        kyBenchImage().save(p, "PNG");
        return p;
    }();
    return path;
}

void BM_PrepareTexture(benchmark::State& state)
{
    auto* texture = new KyTexture(kyBenchImageFile());
    texture->ref();
    for (auto _ : state) {
        KyU3DOutFile file;
        file.maxImageSize = 1024;
        U3DString name;
        if (!file.getColorTexture(texture, &name)) {
            state.SkipWithError("the texture did not load");
            break;
        }
    }
    texture->unref();
}
BENCHMARK(BM_PrepareTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveImagePng(benchmark::State& state)
{
    const QImage& image = kyBenchImage();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_SaveImagePng)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const int result =
        kyBenchRunInCore(argc, argv, {{"BM_CodeBaseMesh", "BM_DeflateIndices"}, {"BM_PrepareTexture", "BM_SaveImagePng"}});
    // The coder's target is set in output speed, which the time ratio above does not show.
    if (kyCoderSpeed > 0.0 && kyDeflateSpeed > 0.0)
        kyBenchNote("output speed BM_CodeBaseMesh %.1f MB/s / BM_DeflateIndices %.1f MB/s: %.2f", kyCoderSpeed,
                    kyDeflateSpeed, kyCoderSpeed / kyDeflateSpeed);
    return result;
}
