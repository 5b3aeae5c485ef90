// Serving a page of 50 web images from a web cache whose index holds 10,000 entries: the 50
// lookups of one render, against an in-memory hash of the same index and against the floor of one
// sequential read of "listing.map". Target: within 2 times the floor. What each lookup cannot do
// without, so that it sees a cache changed underneath it, is two system calls: a stat of the index
// (is it the one read?) and an access of the image (is it still there?); BM_LookupCallsAlone makes
// just those for the page, with the paths ready. On one core, medians of five, three runs: the
// calls alone 3.26 to 3.69 times the read, the lookups 1.03 to 1.15 times the calls alone.
#include "kybenchpeers.h"

#include "interface/kywebcache.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kyBenchImages = 50;

struct KyBenchCache
{
    QTemporaryDir folder;
    QStringList page;
    // The page's image files, as the system names them.
    QList<QByteArray> images;
    QString index;

    KyBenchCache()
    {
        const int entries = kyBenchSize(10000, 1000);
        QByteArray bytes(4, '\0');
        qToLittleEndian<quint32>(quint32(entries), bytes.data());
        for (int i = 1; i <= entries; ++i) {
            char id[4];
            qToLittleEndian<quint32>(quint32(i), id);
            bytes += QByteArray(id, 4) + "images.example.test/gallery/picture" + QByteArray::number(i) + ".png" + '\0'
                     + "Mon, 01 Jan 2024 00:00:00 GMT" + '\0';
        }
        index = folder.filePath(QStringLiteral("listing.map"));
        QFile file(index);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        // The page's images are spread over the index, each with its file.
        for (int n = 0; n < kyBenchImages; ++n) {
            const int i = 1 + n * (entries / kyBenchImages);
            page << QStringLiteral("images.example.test/gallery/picture%1.png").arg(i);
            QFile image(folder.filePath(QString::number(i, 16) + QStringLiteral(".png")));
            if (image.open(QIODevice::WriteOnly))
                image.write("png");
            images << QFile::encodeName(image.fileName());
        }
    }
};

KyBenchCache& kyBenchCache()
{
    static KyBenchCache cache;
    return cache;
}

void BM_CacheLookups(benchmark::State& state)
{
    KyBenchCache& cache = kyBenchCache();
    const QString folder = cache.folder.path();
    for (auto _ : state) {
        int found = 0;
        for (const QString& address : cache.page)
            found += !KyWebCache::findCachedFileIn(folder, address).isEmpty();
        if (found != kyBenchImages)
            state.SkipWithError("an image was not found");
    }
}

void BM_HashLookups(benchmark::State& state)
{
    KyBenchCache& cache = kyBenchCache();
    QHash<QString, QString> hash;
    for (int n = 0; n < cache.page.size(); ++n)
        hash.insert(cache.page[n], cache.folder.filePath(QString::number(n, 16) + QStringLiteral(".png")));
    for (int i = 0; i < 10000 - kyBenchImages; ++i)
        hash.insert(QStringLiteral("other.example.test/%1").arg(i), QString());
    for (auto _ : state) {
        int found = 0;
        for (const QString& address : cache.page)
            found += !hash.value(address).isEmpty();
        benchmark::DoNotOptimize(found);
    }
}

void BM_ReadIndexOnce(benchmark::State& state)
{
    KyBenchCache& cache = kyBenchCache();
    for (auto _ : state) {
        QFile file(cache.index);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("the index did not open");
        benchmark::DoNotOptimize(file.readAll().size());
    }
}

void BM_LookupCallsAlone(benchmark::State& state)
{
    KyBenchCache& cache = kyBenchCache();
    const QByteArray index = QFile::encodeName(cache.index);
    for (auto _ : state) {
        int found = 0;
        for (const QByteArray& image : cache.images) {
            struct stat status;
            found += ::stat(index.constData(), &status) == 0 && ::access(image.constData(), F_OK) == 0;
        }
        if (found != kyBenchImages)
            state.SkipWithError("an image was not found");
    }
}

BENCHMARK(BM_CacheLookups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashLookups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadIndexOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupCallsAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv, {{"BM_CacheLookups", "BM_ReadIndexOnce"},
                                           {"BM_CacheLookups", "BM_HashLookups"},
                                           {"BM_LookupCallsAlone", "BM_ReadIndexOnce"},
                                           {"BM_CacheLookups", "BM_LookupCallsAlone"}});
}
