// Fuzz target of the web input: each input is read once as a web cache index "listing.map" and
// looked up, and once as a news feed whose HTML is built. Besides the sanitizers' findings, an
// input fails when a lookup through the folder disagrees with the index bytes, or when the feed's
// HTML carries markup of its own or a link that is not a web address.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: the index and the feeds
// of the web content tests.
#include "interface/kyrssfeed.h"
#include "interface/kywebcache.h"

#include "kywebfixtures.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include "kyfuzzstart.h"

#include <cstdlib>

namespace {

QString kyFuzzInput;
QString kyFuzzFolders[2];

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray seeds[] = {
        QByteArray(kyListingMapFixture, kyListingMapFixtureSize),
        QByteArray(kyRssFeedFixture),
        QByteArray(kyRdfFeedFixture),
        QByteArray(kyMarkupFeedFixture).replace("PORT", "8080"),
    };
    int n = 0;
    for (const QByteArray& seed : seeds) {
        QFile file(folder + QStringLiteral("/seed_%1.web").arg(n++));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
    }
}

void kyFuzzLookUp(const QByteArray& bytes)
{
    // Two folders in turn, so that every input is read from its file afresh.
    static int turn = 0;
    const QString& folder = kyFuzzFolders[turn ^= 1];
    QFile index(folder + QStringLiteral("/listing.map"));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate) || index.write(bytes) != bytes.size())
        std::abort();
    index.close();
    for (const QByteArray address : {QByteArray("a.example.test/one.png"), QByteArray("b.example.test/two.gif"),
                                     QByteArray(""), bytes.mid(8, 16)}) {
        QByteArray modified;
        const std::uint32_t id = KyWebCache::findEntry(bytes, address, &modified);
        QString found;
        const QString file = KyWebCache::findCachedFileIn(folder, QString::fromLatin1(address), &found);
        // Only entries 1 and 2 have files in the folder.
        if (file.isEmpty() != (id != 1 && id != 2))
            std::abort();
        if (id != 0 && found != QString::fromLatin1(modified))
            std::abort();
        if (!file.isEmpty() && !file.startsWith(folder + QLatin1Char('/')))
            std::abort();
    }
}

void kyFuzzFeed(const QByteArray& bytes)
{
    KyRSSFeed feed(nullptr, QString());
    feed.parseXML(bytes);
    const QString html = feed.getHtml();
    // Only the markup the feed page is built of, and anchors only to web addresses.
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-z0-9]*)"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QString name = it.next().captured(2);
        if (name != QLatin1String("h1") && name != QLatin1String("a") && name != QLatin1String("p")
            && name != QLatin1String("hr") && name != QLatin1String("b") && name != QLatin1String("u"))
            std::abort();
    }
    for (qsizetype at = html.indexOf(QLatin1String("href=\"")); at >= 0; at = html.indexOf(QLatin1String("href=\""), at + 1)) {
        const QStringView link = QStringView(html).mid(at + 6);
        if (!link.startsWith(QLatin1String("http://")) && !link.startsWith(QLatin1String("https://")))
            std::abort();
    }
    // Reading the same bytes again gives the same page.
    feed.parseXML(bytes);
    if (feed.getHtml() != html)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kyFuzzInput = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("map"));
    for (int i = 0; i < 2; ++i) {
        kyFuzzFolders[i] = kyFuzzInput + QStringLiteral(".cache%1").arg(i);
        QDir().mkpath(kyFuzzFolders[i]);
        for (const char* name : {"/1.png", "/2.gif"}) {
            QFile file(kyFuzzFolders[i] + QLatin1String(name));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kyFuzzLookUp(bytes);
    kyFuzzFeed(bytes);
    return 0;
}
