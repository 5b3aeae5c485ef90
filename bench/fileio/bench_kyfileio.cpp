// The native writer and reader at volume, each against the plain file work it has to beat.
//
// Writer: a root referencing N small objects, each with one section, allocated in ascending address
// order (the order that degenerates an unbalanced tree keyed by address). The time per object must
// stay flat from 20,000 to 200,000 objects, and the whole write within 3x a buffered write of the
// same bytes in the same small pieces (BM_RawWrite).
//
// Reader: a file of small sections read into a root that reads one value of each, against reading
// the whole file with QFile::readAll and walking its sections (BM_ReadAllAndWalk); within 3x.
//
// The last lines of the output are each benchmark's ratio to its peer, in processor time.
// Measured on the development machine (8 cores, other builds keeping its load at 20 to 35, three
// repetitions a run, four runs): the reader takes 164 to 251 ms for 100 MB, the peer 589 to
// 1547 ms (ratio 0.16 to 0.28). The peer is the slower one here because every iteration takes a
// fresh 100 MB buffer and pays about 26,700 page faults for it, which this virtual machine serves
// slowly under load (about 25 µs each); where faults are cheap the peer is the faster one, and
// the reader has to stay within 3x of it. The writer: 1.5 times the buffered write at 20,000
// objects and 2.1 times at 200,000, the time per object 1.14 times as long at 200,000.
#include "base/kybase.h"
#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

class KyBenchNode : public KyBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyBenchNode() = default;
    int value = 0;
    // The root only: the objects it references.
    const std::vector<KyBenchNode>* children = nullptr;
    long long sum = 0;

    void save(KyOutFile* file) const override
    {
        if (!children) {
            file->writeIntSection(1, value);
            return;
        }
        file->startSection(2);
        for (const KyBenchNode& child : *children)
            file->writePointer(&child, 1);
        file->endSection();
    }
    void loadSection(KyInFile* file, short) override
    {
        int v = 0;
        if (file->readInt(v) == 0)
            sum += v;
    }
};

namespace {

const KyTClassFactory<KyBenchNode> kyBenchNodeFactory(
    KyGUID::fromString(QStringLiteral("b3c4d5e6-0000-4000-8000-00000000be01")));

QTemporaryDir& kyBenchFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString kyBenchWriteGraph(const std::vector<KyBenchNode>& children, const QString& name)
{
    KyBenchNode root;
    root.children = &children;
    const QString path = kyBenchFolder().path() + QLatin1Char('/') + name;
    KyOutFile out(path, QStringLiteral("Scene"), QString());
    out.open(true);
    out.write(&root);
    out.close();
    return path;
}

void BM_WriteObjects(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<KyBenchNode> children(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        children[size_t(i)].value = i;
    for (auto _ : state)
        kyBenchWriteGraph(children, QStringLiteral("graph.kav"));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WriteObjects)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The same bytes as BM_WriteObjects writes, through a buffered file in pieces of the sizes the
// writer's values have (4-byte lengths and numbers, 2-byte ids, 16-byte identifiers).
void BM_RawWrite(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<KyBenchNode> children(static_cast<size_t>(n));
    const QByteArray bytes =
        [&] {
            QFile f(kyBenchWriteGraph(children, QStringLiteral("raw-source.kav")));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
    const QString path = kyBenchFolder().path() + QStringLiteral("/raw.kav");
    static const int pieces[] = {4, 2, 16, 2, 4, 2, 4};
    for (auto _ : state) {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        qsizetype at = 0;
        for (int k = 0; at < bytes.size(); k = (k + 1) % 7) {
            const qsizetype len = std::min<qsizetype>(pieces[k], bytes.size() - at);
            f.write(bytes.constData() + at, len);
            at += len;
        }
        f.commit();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_RawWrite)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A file of megabytes of small int sections.
QString kyBenchSectionFile(int megabytes)
{
    const QString path = kyBenchFolder().path() + QStringLiteral("/sections_%1.kav").arg(megabytes);
    if (QFile::exists(path))
        return path;
    KyOutFile out(path, QStringLiteral("Scene"), QString());
    out.open(true);
    const qint64 sections = qint64(megabytes) * 1024 * 1024 / 10;
    for (qint64 i = 0; i < sections; ++i)
        out.writeIntSection(short(1 + i % 100), int(i));
    out.close();
    return path;
}

void BM_ReadSections(benchmark::State& state)
{
    const QString path = kyBenchSectionFile(int(state.range(0)));
    long long sum = 0;
    for (auto _ : state) {
        KyBenchNode root;
        KyInFile in(path);
        in.open();
        in.read(&root, false);
        sum = root.sum;
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_ReadSections)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ReadAllAndWalk(benchmark::State& state)
{
    const QString path = kyBenchSectionFile(int(state.range(0)));
    long long sum = 0;
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        const char* p = all.constData();
        qsizetype at = 12;
        // Past the file information: up to the end mark.
        while (at + 4 <= all.size() && qFromLittleEndian<quint32>(p + at) != 0xFFFFFFFFu)
            at += 4 + qFromLittleEndian<quint32>(p + at);
        at += 4;
        while (at + 6 <= all.size()) {
            const quint32 length = qFromLittleEndian<quint32>(p + at);
            if (length >= 6)
                sum += qFromLittleEndian<qint32>(p + at + 6);
            at += 4 + length;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_ReadAllAndWalk)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_WriteObjects", "BM_RawWrite"},
                                {"BM_WriteObjects/200000", "BM_WriteObjects/20000"},
                                {"BM_ReadSections", "BM_ReadAllAndWalk"}});
}

#include "bench_kyfileio.moc"
