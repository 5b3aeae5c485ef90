// The archive, gzip and line-reading bindings of scripts against what the outside tools and the
// toolkit do with the same files in the same run. Each data set is made once, in a temporary
// folder that goes at the end: a tree of mixed files (text, random and half-compressible bytes,
// many small files and a few large ones), one large file of the same mix and one text file. The
// argument is the size in MB (the tree and the gzip file; the text is half of it).
#include "kybenchpeers.h"

#include "script/kyfile.h"
#include "script/kygzfile.h"
#include "script/kyzipfile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace {

struct KyBenchData
{
    QString tree;
    QString archive;
    QString big;
    QString text;
    qint64 treeBytes = 0;
    qint64 bigBytes = 0;
    qint64 textBytes = 0;
};

std::unique_ptr<QTemporaryDir> kyBenchFolder;

// Bytes of one of three kinds: words (compress well), noise (not at all) or a mix.
QByteArray kyBenchBytes(qint64 size, int kind, quint64& state)
{
    static const char* const words[] = {"figure ", "pose ", "morph ", "joint ", "bend ", "twist ", "scale ",
                                        "light ", "camera ", "render\n", "shadow ", "texture "};
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const quint64 r = state >> 16;
        if (kind == 0 || (kind == 2 && (r & 3) != 0))
            bytes.append(words[r % 12]);
        else
            bytes.append(reinterpret_cast<const char*>(&r), 6);
    }
    bytes.truncate(size);
    return bytes;
}

bool kyBenchWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const KyBenchData& kyBenchData(int megabytes)
{
    static QMap<int, KyBenchData> sets;
    if (sets.contains(megabytes))
        return sets[megabytes];
    if (!kyBenchFolder)
        kyBenchFolder = std::make_unique<QTemporaryDir>();
    KyBenchData& data = sets[megabytes];
    const QString root = kyBenchFolder->path() + QStringLiteral("/%1").arg(megabytes);
    data.tree = root + QStringLiteral("/tree");
    data.archive = root + QStringLiteral("/tree.zip");
    data.big = root + QStringLiteral("/big.bin");
    data.text = root + QStringLiteral("/text.txt");
    quint64 state = 42;
    const qint64 total = qint64(megabytes) * 1024 * 1024;
    // A third in many small files, a third in medium ones and a third in a few large ones.
    const qint64 sizes[] = {16 * 1024, 512 * 1024, total / 6};
    for (int band = 0; band < 3; ++band) {
        qint64 left = total / 3;
        for (int n = 0; left > 0; ++n) {
            const QString folder = data.tree + QStringLiteral("/band%1/group%2").arg(band).arg(n / 40);
            QDir().mkpath(folder);
            const qint64 size = std::min(left, sizes[band] / 2 + qint64(state % quint64(sizes[band])));
            kyBenchWrite(folder + QStringLiteral("/file%1.dat").arg(n), kyBenchBytes(size, n % 3, state));
            left -= size;
            data.treeBytes += size;
        }
    }
    QByteArray big;
    for (int kind = 0; kind < 3; ++kind)
        big += kyBenchBytes(total / 3, kind, state);
    kyBenchWrite(data.big, big);
    data.bigBytes = big.size();
    const QByteArray text = kyBenchBytes(total / 2, 0, state);
    kyBenchWrite(data.text, text);
    data.textBytes = text.size();
    KyZipFile(data.archive).compressAll(data.tree);
    return data;
}

// Runs an outside tool; false when it failed.
bool kyBenchTool(const QString& program, const QStringList& arguments, const QString& folder = QString(),
                 const QString& output = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Runs body once per iteration, with what removed (when given) gone before each run, outside the
// time; counts bytes items.
template <typename Body>
void kyBenchLoop(benchmark::State& state, qint64 bytes, const QString& removed, const char* failure, Body body)
{
    for (auto _ : state) {
        if (!removed.isEmpty()) {
            state.PauseTiming();
            if (QFileInfo(removed).isDir())
                QDir(removed).removeRecursively();
            else
                QFile::remove(removed);
            state.ResumeTiming();
        }
        if (!body())
            state.SkipWithError(failure);
    }
    state.SetItemsProcessed(state.iterations() * bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_CompressAll(benchmark::State& state)
{
    const KyBenchData& data = kyBenchData(int(state.range(0)));
    const QString archive = data.archive + QStringLiteral(".made.zip");
    kyBenchLoop(state, data.treeBytes, archive, "compressAll failed",
                [&] { return KyZipFile(archive).compressAll(data.tree); });
}
BENCHMARK(BM_CompressAll)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZipTool(benchmark::State& state)
{
    const KyBenchData& data = kyBenchData(int(state.range(0)));
    const QString archive = data.archive + QStringLiteral(".tool.zip");
    kyBenchLoop(state, data.treeBytes, archive, "zip failed", [&] {
        return kyBenchTool(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-6"), QStringLiteral("-q"), archive,
                                                   QStringLiteral(".")},
                           data.tree);
    });
}
BENCHMARK(BM_ZipTool)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractAll(benchmark::State& state)
{
    const KyBenchData& data = kyBenchData(int(state.range(0)));
    const QString out = data.archive + QStringLiteral(".extracted");
    kyBenchLoop(state, data.treeBytes, out, "extractAll failed", [&] { return KyZipFile(data.archive).extractAll(out); });
}
BENCHMARK(BM_ExtractAll)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipTool(benchmark::State& state)
{
    const KyBenchData& data = kyBenchData(int(state.range(0)));
    const QString out = data.archive + QStringLiteral(".unzipped");
    kyBenchLoop(state, data.treeBytes, out, "unzip failed", [&] {
        return kyBenchTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), data.archive, QStringLiteral("-d"), out});
    });
}
BENCHMARK(BM_UnzipTool)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GZipZip(benchmark::State& state)
{
    const KyBenchData& data = kyBenchData(int(state.range(0)));
    const QString packed = data.big + QStringLiteral(".made.gz");
    kyBenchLoop(state, data.bigBytes, QString(), "zip failed", [&] { return KyGZFile(packed).zip(data.big); });
}
BENCHMARK(BM_GZipZip)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GzipTool(benchmark::State& state)
{
    const KyBenchData& data = kyBenchData(int(state.range(0)));
    const QString packed = data.big + QStringLiteral(".tool.gz");
    kyBenchLoop(state, data.bigBytes, QString(), "gzip failed", [&] {
        return kyBenchTool(QStringLiteral("gzip"), {QStringLiteral("-6"), QStringLiteral("-c"), data.big}, QString(), packed);
    });
}
BENCHMARK(BM_GzipTool)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadLines(benchmark::State& state)
{
    const KyBenchData& data = kyBenchData(int(state.range(0)));
    kyBenchLoop(state, data.textBytes, QString(), "nothing read", [&] {
        KyFile file(data.text);
        file.open(KyFile::ReadOnly);
        const QStringList read = file.readLines();
        benchmark::DoNotOptimize(read.constData());
        return !read.isEmpty();
    });
}
BENCHMARK(BM_ReadLines)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The toolkit's own line reading: each line a QString in a list.
void BM_QFileReadLines(benchmark::State& state)
{
    const KyBenchData& data = kyBenchData(int(state.range(0)));
    kyBenchLoop(state, data.textBytes, QString(), "nothing read", [&] {
        QFile file(data.text);
        file.open(QIODevice::ReadOnly);
        QStringList read;
        while (!file.atEnd())
            read.append(QString::fromLatin1(file.readLine()));
        benchmark::DoNotOptimize(read.constData());
        return !read.isEmpty();
    });
}
BENCHMARK(BM_QFileReadLines)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const int result = kyBenchRunWithPeers(argc, argv,
                                           {{"BM_CompressAll", "BM_ZipTool"},
                                            {"BM_ExtractAll", "BM_UnzipTool"},
                                            {"BM_GZipZip", "BM_GzipTool"},
                                            {"BM_ReadLines", "BM_QFileReadLines"}});
    kyBenchFolder.reset();
    return result;
}
