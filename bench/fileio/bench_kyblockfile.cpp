// The block file at volume: writing and reading a file of nested blocks holding strings, doubles
// and byte arrays, each against a plain big-endian walk of the same bytes from memory that decodes
// the same values (BM_PlainWalk); both within 3x of it. The block stack takes no allocation per
// block. The last lines of the output are each benchmark's ratio to its peer, in processor time
// per block. The write's own floor is saving the same bytes, already made, as the writer saves
// them (BM_PlainSave): the system's part of writing 50 MB, about the walk's time again. Measured
// on one core, medians of five: the write 2.4 to 2.5 times the walk and 2.2 to 2.7 times the
// plain save, where it was 3.6 to 4.1 and 3.3 to 4.0 when it wrote 64 KB at a time and copied
// every value through one out-of-line call.
#include "fileio/kyblockfile.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr unsigned long kyBenchItemId = 0x4954454Dul;
constexpr unsigned long kyBenchValueId = 0x56414C55ul;
constexpr unsigned long kyBenchRootId = 0x4B595344ul;
// An item: its header, a string, a double, a byte array and a nested block of two ints.
const QString kyBenchText = QStringLiteral("Button.Pressed.Background");
const QByteArray kyBenchBytes(40, '\x5A');
constexpr qint64 kyBenchItemSize = 8 + (2 + 25) + 8 + (4 + 40) + (8 + 8);

QTemporaryDir& kyBenchFolder()
{
    static QTemporaryDir dir;
    return dir;
}

qint64 kyBenchItems(int megabytes)
{
    return qint64(megabytes) * 1024 * 1024 / kyBenchItemSize;
}

bool kyBenchWrite(const QString& path, qint64 items)
{
    KyBlockFile file(path);
    bool ok = file.open(1) && file.startBlock(kyBenchRootId);
    for (qint64 i = 0; i < items && ok; ++i) {
        ok = file.startBlock(kyBenchItemId) && file.writeString(kyBenchText) && file.writeDouble(double(i) * 0.5) &&
             file.writeByteArray(kyBenchBytes) && file.startBlock(kyBenchValueId) && file.writeInt(int(i)) &&
             file.writeInt(-int(i)) && file.endBlock() && file.endBlock();
    }
    return ok && file.endBlock() && file.close();
}

QString kyBenchFile(int megabytes)
{
    const QString path = kyBenchFolder().path() + QStringLiteral("/blocks_%1.blk").arg(megabytes);
    if (!QFile::exists(path))
        kyBenchWrite(path, kyBenchItems(megabytes));
    return path;
}

void BM_BlockWrite(benchmark::State& state)
{
    const qint64 items = kyBenchItems(int(state.range(0)));
    const QString path = kyBenchFolder().path() + QStringLiteral("/written.blk");
    for (auto _ : state) {
        if (!kyBenchWrite(path, items))
            state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_BlockWrite)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_BlockRead(benchmark::State& state)
{
    const QString path = kyBenchFile(int(state.range(0)));
    const qint64 items = kyBenchItems(int(state.range(0)));
    double sum = 0;
    QString text;
    QByteArray bytes;
    for (auto _ : state) {
        KyBlockFile file(path);
        file.open(0);
        file.readBlockHeader();
        qint64 read = 0;
        while (file.readBlockHeader() == kyBenchItemId) {
            double d = 0;
            int a = 0, b = 0;
            file.readString(text);
            file.readDouble(d);
            file.readByteArray(bytes);
            file.readBlockHeader();
            file.readInt(a);
            file.readInt(b);
            file.skipBlock();
            file.skipBlock();
            sum += d + a + b + text.size() + bytes.size();
            ++read;
        }
        file.close();
        if (read != items)
            state.SkipWithError("short read");
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_BlockRead)->Arg(50)->Unit(benchmark::kMillisecond);

QByteArray kyBenchFileBytes(int megabytes)
{
    QFile f(kyBenchFile(megabytes));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The same file's bytes, walked from memory with nothing but big-endian loads.
void BM_PlainWalk(benchmark::State& state)
{
    const QByteArray all = kyBenchFileBytes(int(state.range(0)));
    const qint64 items = kyBenchItems(int(state.range(0)));
    double sum = 0;
    QString text;
    QByteArray bytes;
    for (auto _ : state) {
        const char* p = all.constData();
        const qint64 size = all.size();
        qint64 at = 8;
        qint64 read = 0;
        while (at + 8 <= size && qFromBigEndian<quint32>(p + at) == kyBenchItemId) {
            const qint64 end = at + 8 + qFromBigEndian<quint32>(p + at + 4);
            at += 8;
            const quint16 n = qFromBigEndian<quint16>(p + at);
            text = QString::fromLatin1(p + at + 2, n);
            at += 2 + n;
            const quint64 bits = qFromBigEndian<quint64>(p + at);
            double d;
            std::memcpy(&d, &bits, 8);
            at += 8;
            const quint32 m = qFromBigEndian<quint32>(p + at);
            bytes = QByteArray(p + at + 4, qsizetype(m));
            at += 4 + m + 8;
            const qint32 a = qFromBigEndian<qint32>(p + at);
            const qint32 b = qFromBigEndian<qint32>(p + at + 4);
            sum += d + a + b + text.size() + bytes.size();
            at = end;
            ++read;
        }
        if (read != items)
            state.SkipWithError("short walk");
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_PlainWalk)->Arg(50)->Unit(benchmark::kMillisecond);

// The least a writer of the file can do: the same bytes, already made, saved as the block file
// saves them (a file beside the target, renamed over it once it is whole on the disk).
void BM_PlainSave(benchmark::State& state)
{
    const QByteArray all = kyBenchFileBytes(int(state.range(0)));
    const QString path = kyBenchFolder().path() + QStringLiteral("/saved.blk");
    for (auto _ : state) {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(all) != all.size() || !out.commit())
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kyBenchItems(int(state.range(0))));
}
BENCHMARK(BM_PlainSave)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv, {{"BM_BlockWrite", "BM_PlainWalk"}, {"BM_BlockRead", "BM_PlainWalk"},
                                           {"BM_PlainSave", "BM_PlainWalk"}, {"BM_BlockWrite", "BM_PlainSave"}});
}
