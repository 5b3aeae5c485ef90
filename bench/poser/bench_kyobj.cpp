// OBJ loading, the main load path of props and figures, beside its baselines in the same run:
//  - the importer's whole-file reading (mesh, face groups, UVs and materials built) on all cores
//    and on one, against tinyobjloader's LoadObj without triangulation and against cat into
//    /dev/null (the I/O floor), on glmark2's "bunny.obj", on a generated 1000 x 1000-quad torus
//    with normals and UVs (about 168 MB), on the same torus cut into 64 groups with a material
//    each, and on the same torus under one group statement, as most writers put it, so that one
//    group holds every face. Target: at most 0.5x tinyobjloader's time on one core and 0.25x on
//    all, with no allocation per vertex or per face (the "allocations" counter is per import).
//  - 500 binary morphs of 1000 deltas each from one file, each with its own open, seek, read and
//    close, against one fread of the same bytes. Target: within 2x.
// Times are wall-clock times (the reader runs on several threads); the closing lines give each
// ratio to its peer. "threads" is the number of threads the reader used.
#include "kyobjimporter.h"
#include "kypz3binmorph.h"

#include "base/kyfileiosettings.h"
#include "elements/kynode.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "shapes/kyshape.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QtEndian>

#include "kybenchallocations.h"
#include "kybenchpeers.h"

#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

QTemporaryDir& kyBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Appends text and numbers to one buffer that is written out in large blocks.
class KyBenchWriter
{
public:
    explicit KyBenchWriter(const QString& path)
        : m_file(std::fopen(QFile::encodeName(path).constData(), "wb"))
    {
        m_buffer.reserve(1 << 22);
    }
    ~KyBenchWriter()
    {
        flush();
        if (m_file)
            std::fclose(m_file);
    }
    void text(const char* t) { m_buffer.append(t); }
    void number(long long n)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        m_buffer.append(digits, size_t(end - digits));
    }
    void fixed(double value)
    {
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr;
        m_buffer.append(digits, size_t(end - digits));
    }
    void line()
    {
        m_buffer.push_back('\n');
        if (m_buffer.size() > (1 << 22) - 256)
            flush();
    }

private:
    void flush()
    {
        if (m_file && !m_buffer.empty())
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
        m_buffer.clear();
    }
    std::FILE* m_file;
    std::string m_buffer;
};

// A torus of n x n quads with a vertex, a UV and a normal per grid point, its faces in groups
// groups with a material each (0: no group statement; 1: one group statement before every face).
QString kyBenchTorus(int n, int groups)
{
    const QString path = kyBenchDir().path() + QStringLiteral("/torus_%1_%2.obj").arg(n).arg(groups);
    if (QFile::exists(path))
        return path;
    KyBenchWriter out(path);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = 6.283185307179586 * i / n;
            const double v = 6.283185307179586 * j / n;
            out.text("v ");
            out.fixed((2 + std::cos(v)) * std::cos(u));
            out.text(" ");
            out.fixed((2 + std::cos(v)) * std::sin(u));
            out.text(" ");
            out.fixed(std::sin(v));
            out.line();
            out.text("vt ");
            out.fixed(double(i) / n);
            out.text(" ");
            out.fixed(double(j) / n);
            out.line();
            out.text("vn ");
            out.fixed(std::cos(v) * std::cos(u));
            out.text(" ");
            out.fixed(std::cos(v) * std::sin(u));
            out.text(" ");
            out.fixed(std::sin(v));
            out.line();
        }
    }
    const int rowsPerGroup = std::max(1, n / std::max(groups, 1));
    for (int i = 0; i < n; ++i) {
        if (groups > 0 && i % rowsPerGroup == 0) {
            out.text("g part");
            out.number(i / rowsPerGroup);
            out.line();
            out.text("usemtl surface");
            out.number(i / rowsPerGroup);
            out.line();
        }
        for (int j = 0; j < n; ++j) {
            const long long corners[4] = {1LL * i * n + j + 1, 1LL * ((i + 1) % n) * n + j + 1,
                                          1LL * ((i + 1) % n) * n + (j + 1) % n + 1, 1LL * i * n + (j + 1) % n + 1};
            out.text("f");
            for (const long long c : corners) {
                out.text(" ");
                out.number(c);
                out.text("/");
                out.number(c);
                out.text("/");
                out.number(c);
            }
            out.line();
        }
    }
    return path;
}

QString kyBenchFile(int which)
{
    switch (which) {
    case 0:
        return QStringLiteral("/usr/share/glmark2/models/bunny.obj");
    case 1:
        return kyBenchTorus(1000, 0);
    case 2:
        return kyBenchTorus(1000, 64);
    default:
        return kyBenchTorus(1000, 1);
    }
}

const char* const kyBenchFileNames[] = {"bunny", "torus", "torus64", "torus1"};

void kyBenchImport(benchmark::State& state, int threads)
{
    const QString path = kyBenchFile(int(state.range(0)));
    state.SetLabel(kyBenchFileNames[state.range(0)]);
    KyFileIOSettings options;
    KyObjImporter importer;
    importer.getDefaultOptions(options);
    importer.setReadThreads(threads);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = kyBenchAllocations.load();
        KyShape* shape = nullptr;
        if (importer.readShapeFile(path, &shape, options) != 0)
            state.SkipWithError("the import failed");
        allocations = kyBenchAllocations.load() - before;
        state.PauseTiming();
        delete shape;
        state.ResumeTiming();
    }
    const qint64 bytes = QFile(path).size();
    state.SetItemsProcessed(state.iterations() * bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["allocations"] = double(allocations);
    state.counters["threads"] = threads > 0 ? threads : QThread::idealThreadCount();
}

void BM_ObjImport(benchmark::State& state)
{
    kyBenchImport(state, 0);
}
BENCHMARK(BM_ObjImport)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ObjImportOneCore(benchmark::State& state)
{
    kyBenchImport(state, 1);
}
BENCHMARK(BM_ObjImportOneCore)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TinyObjLoad(benchmark::State& state)
{
    const QString path = kyBenchFile(int(state.range(0)));
    state.SetLabel(kyBenchFileNames[state.range(0)]);
    const std::string file = QFile::encodeName(path).toStdString();
    for (auto _ : state) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn;
        std::string err;
        if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, file.c_str(), nullptr, false))
            state.SkipWithError("tinyobjloader refused the file");
        benchmark::DoNotOptimize(attrib.vertices.data());
        state.PauseTiming();
        attrib = tinyobj::attrib_t();
        shapes.clear();
        state.ResumeTiming();
    }
    const qint64 bytes = QFile(path).size();
    state.SetItemsProcessed(state.iterations() * bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_TinyObjLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatToNull(benchmark::State& state)
{
    const QString path = kyBenchFile(int(state.range(0)));
    state.SetLabel(kyBenchFileNames[state.range(0)]);
    for (auto _ : state) {
        QProcess cat;
        cat.setStandardOutputFile(QStringLiteral("/dev/null"));
        cat.start(QStringLiteral("cat"), {path});
        if (!cat.waitForFinished(-1) || cat.exitCode() != 0)
            state.SkipWithError("cat failed");
    }
    const qint64 bytes = QFile(path).size();
    state.SetItemsProcessed(state.iterations() * bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CatToNull)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// 500 morphs of 1000 deltas, one block each, behind the index.
struct KyBenchMorphFile
{
    QString path;
    qint64 size = 0;
};

const KyBenchMorphFile& kyBenchMorphFile()
{
    static const KyBenchMorphFile file = [] {
        constexpr int morphs = 500;
        constexpr int deltas = 1000;
        QByteArray index;
        QByteArray blocks;
        const auto integer = [](QByteArray& to, qint32 value) {
            uchar bytes[4];
            qToBigEndian(value, bytes);
            to.append(reinterpret_cast<const char*>(bytes), 4);
        };
        QByteArray names;
        for (int m = 0; m < morphs; ++m) {
            const QByteArray morph = "morph" + QByteArray::number(m);
            names += char(morph.size()) + morph + char(4) + QByteArray("body");
            names += QByteArray(8, '\0');
        }
        const qint64 headerSize = 20 + names.size();
        for (int m = 0; m < morphs; ++m) {
            const QByteArray morph = "morph" + QByteArray::number(m);
            index += char(morph.size()) + morph + char(4) + QByteArray("body");
            integer(index, 0);
            integer(index, qint32(headerSize + blocks.size()));
            integer(blocks, deltas);
            for (int d = 0; d < deltas; ++d) {
                integer(blocks, d * 3 + m);
                for (int k = 0; k < 3; ++k) {
                    const float value = 0.001f * float(d + k);
                    quint32 bits;
                    std::memcpy(&bits, &value, 4);
                    integer(blocks, qint32(bits));
                }
            }
        }
        QByteArray data = "PZMD";
        integer(data, 0);
        integer(data, 0);
        integer(data, 0);
        integer(data, morphs);
        data += index + blocks;
        KyBenchMorphFile f;
        f.path = kyBenchDir().path() + QStringLiteral("/morphs.pmd");
        QFile out(f.path);
        out.open(QIODevice::WriteOnly);
        out.write(data);
        f.size = data.size();
        return f;
    }();
    return file;
}

void BM_BinMorphLoad(benchmark::State& state)
{
    const KyBenchMorphFile& file = kyBenchMorphFile();
    KyNode node;
    node.setObjectName(QStringLiteral("body"));
    std::vector<std::unique_ptr<KyMorph>> morphs;
    for (int m = 0; m < 500; ++m) {
        morphs.push_back(std::make_unique<KyMorph>());
        morphs.back()->setObjectName(QStringLiteral("morph%1").arg(m));
    }
    KyPz3BinMorph binary(file.path);
    KyMorph first;
    first.setObjectName(QStringLiteral("morph0"));
    binary.loadDeltas(&first, &node);
    for (auto _ : state) {
        for (const auto& morph : morphs) {
            if (!binary.loadDeltas(morph.get(), &node))
                state.SkipWithError("a morph was not found");
        }
        state.PauseTiming();
        for (const auto& morph : morphs)
            morph->getDeltas()->removeAllDeltas();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_BinMorphLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BinMorphFread(benchmark::State& state)
{
    const KyBenchMorphFile& file = kyBenchMorphFile();
    std::vector<char> bytes(size_t(file.size));
    for (auto _ : state) {
        std::FILE* in = std::fopen(QFile::encodeName(file.path).constData(), "rb");
        if (!in || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
            state.SkipWithError("fread failed");
        if (in)
            std::fclose(in);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_BinMorphFread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_ObjImport", "BM_TinyObjLoad"},
                                {"BM_ObjImportOneCore", "BM_TinyObjLoad"},
                                {"BM_CatToNull", "BM_TinyObjLoad"},
                                {"BM_BinMorphLoad", "BM_BinMorphFread"}});
}
