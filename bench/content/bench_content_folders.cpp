// The content library at volume.
// - The change check of one timer tick over 500 loaded folders of 200 files each on an unchanged
//   disk (every folder's file and sub-folder check, as the content manager walks them), against
//   listing the same 500 directories with QDir::entryList alone (BM_ListFolders); at most 2x.
// - 1000 resource-file thumbnails of 91 x 91 (packed by byte, 32-bit pixels) read with
//   KyRsrThumb::load, against reading the same files with QFile::readAll and making an empty
//   91 x 91 image each (BM_ReadThumbFiles); at most 2x.
// The last lines of the output are each benchmark's ratio to its peer.
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kyrsrthumb.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImage>

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

namespace {

const int kyBenchFolders = kyBenchSize(500, 50);
const int kyBenchFiles = kyBenchSize(200, 20);
const int kyBenchThumbs = kyBenchSize(1000, 100);
constexpr int kyBenchSide = 91;

QTemporaryDir& kyBenchHome()
{
    static QTemporaryDir dir;
    return dir;
}

QString kyBenchLibrary()
{
    return kyBenchHome().path() + QStringLiteral("/library");
}

QString kyBenchThumbFolder()
{
    return kyBenchHome().path() + QStringLiteral("/thumbs");
}

void kyBenchMakeLibrary()
{
    for (int f = 0; f < kyBenchFolders; ++f) {
        const QString folder = kyBenchLibrary() + QStringLiteral("/folder%1").arg(f, 3, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int i = 0; i < kyBenchFiles; ++i) {
            QFile file(folder + QStringLiteral("/scene%1.kav").arg(i));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
        }
    }
}

void kyBenchPut16(QByteArray& b, int v)
{
    const quint16 be = qToBigEndian(quint16(v));
    b.append(reinterpret_cast<const char*>(&be), 2);
}

// A picture whose rows run length pack four planes of a gradient, as a thumbnail's would.
QByteArray kyBenchThumbnail(int seed)
{
    const int w = kyBenchSide;
    QByteArray b(4, '\0');
    b += QByteArray::fromHex("001102ff0c00") + QByteArray(24, '\x01');
    kyBenchPut16(b, 0x009A);
    b += QByteArray::fromHex("000000ff");
    kyBenchPut16(b, 0x8000 | (w * 4));
    for (int v : {0, 0, w, w, 0, 4})
        kyBenchPut16(b, v);
    b += QByteArray(12, '\0');
    for (int v : {16, 32, 4, 8})
        kyBenchPut16(b, v);
    b += QByteArray(12, '\0');
    for (int i = 0; i < 2; ++i) {
        for (int v : {0, 0, w, w})
            kyBenchPut16(b, v);
    }
    kyBenchPut16(b, 0);
    for (int y = 0; y < w; ++y) {
        // An opaque alpha plane is one run of 91 zeros; the colours are literals of 91 bytes.
        QByteArray row;
        row += char(qint8(1 - w)) + QByteArray(1, '\0');
        for (int plane = 0; plane < 3; ++plane) {
            row += char(w - 1);
            for (int x = 0; x < w; ++x)
                row += char((x * (plane + 1) + y * 3 + seed) & 0xFF);
        }
        kyBenchPut16(b, int(row.size()));
        b += row;
    }
    return b;
}

void kyBenchMakeThumbs()
{
    QDir().mkpath(kyBenchThumbFolder());
    for (int i = 0; i < kyBenchThumbs; ++i) {
        QFile file(kyBenchThumbFolder() + QStringLiteral("/figure%1.rsr").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(kyBenchThumbnail(i)) < 0)
            std::abort();
    }
}

// The library's tree, loaded down to every folder's files, as views that opened it leave it.
KyTSharedPointer<KyContentFolder>& kyBenchTree()
{
    static KyTSharedPointer<KyContentFolder> root = [] {
        KyTSharedPointer<KyContentFolder> made(new KyContentFolder(kyBenchLibrary(), KyContentFolder::NATIVE_TYPE, nullptr));
        made->loadFolders();
        made->loadFiles();
        for (KyContentFolder* folder = made->getFirstFolder(); folder; folder = folder->getNext()) {
            folder->loadFolders();
            folder->loadFiles();
        }
        return made;
    }();
    return root;
}

// The content manager's check of one tick: each folder and its siblings, then their sub-folders.
bool kyBenchNeedUpdate(KyContentFolder* folder)
{
    for (KyContentFolder* at = folder; at; at = at->getNext()) {
        if (at->filesNeedUpdate(nullptr) || at->foldersNeedUpdate(nullptr))
            return true;
        if (KyContentFolder* first = at->getFirstFolder(); first && kyBenchNeedUpdate(first))
            return true;
    }
    return false;
}

void BM_ChangeCheck(benchmark::State& state)
{
    KyContentFolder* root = kyBenchTree();
    for (auto _ : state) {
        if (kyBenchNeedUpdate(root))
            state.SkipWithError("the unchanged library reported a change");
    }
    state.SetItemsProcessed(state.iterations() * kyBenchFolders);
}
BENCHMARK(BM_ChangeCheck)->Unit(benchmark::kMillisecond);

void BM_ListFolders(benchmark::State& state)
{
    kyBenchTree();
    QStringList folders;
    for (int f = 0; f < kyBenchFolders; ++f)
        folders << kyBenchLibrary() + QStringLiteral("/folder%1").arg(f, 3, 10, QLatin1Char('0'));
    for (auto _ : state) {
        qsizetype names = 0;
        for (const QString& folder : std::as_const(folders))
            names += QDir(folder).entryList().size();
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * kyBenchFolders);
}
BENCHMARK(BM_ListFolders)->Unit(benchmark::kMillisecond);

void BM_LoadThumbs(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kyBenchThumbs; ++i) {
            KyRsrThumb thumb;
            if (!thumb.load(kyBenchThumbFolder() + QStringLiteral("/figure%1.cr2").arg(i))) {
                state.SkipWithError("a thumbnail did not load");
                return;
            }
            benchmark::DoNotOptimize(thumb.getImage().constBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * kyBenchThumbs);
}
BENCHMARK(BM_LoadThumbs)->Unit(benchmark::kMillisecond);

void BM_ReadThumbFiles(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kyBenchThumbs; ++i) {
            QFile file(kyBenchThumbFolder() + QStringLiteral("/figure%1.rsr").arg(i));
            if (!file.open(QIODevice::ReadOnly))
                std::abort();
            const QByteArray bytes = file.readAll();
            QImage image(kyBenchSide, kyBenchSide, QImage::Format_ARGB32);
            benchmark::DoNotOptimize(bytes.constData());
            benchmark::DoNotOptimize(image.bits());
        }
    }
    state.SetItemsProcessed(state.iterations() * kyBenchThumbs);
}
BENCHMARK(BM_ReadThumbFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kyBenchMakeLibrary();
    kyBenchMakeThumbs();
    return kyBenchRunWithPeers(argc, argv, {{"BM_ChangeCheck", "BM_ListFolders"}, {"BM_LoadThumbs", "BM_ReadThumbFiles"}});
}
