// The web cache of the rich-text views against the python3 stand-in server on 127.0.0.1: what one
// download leaves in the folder "cache" (read back with python3's struct and the file command),
// the queue of downloads, and the answers that must leave nothing behind.
#include "kyappupdateserver.h"

#include "base/kyapp.h"
#include "interface/kymimesourcefactory.h"
#include "interface/kywebcache.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

QString kyCacheFolder()
{
    return KyAppTest::home() + QStringLiteral("/resources/cache");
}

// The path is spelled out here, not asked of the cache, so a cache that moved or renamed its index
// would fail these tests.
QString kyIndexFile()
{
    return kyCacheFolder() + QStringLiteral("/listing.map");
}

// Runs a program to its end, for up to 20 seconds, and returns only its standard output. The exit
// code and error text are dropped, so a program that cannot start or breaks off shows up as an
// empty or short text in the caller's comparison.
QString kyRun(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The index as python3 reads it: "count" and then "id|address|lastModified" per entry.
QStringList kyIndexWithPython()
{
    // The loop runs to the end of the data and not to the stored count, so bytes beyond the
    // counted entries would appear as extra lines. A text without its closing zero makes
    // data.index raise, which ends the output early. Latin-1 gives every byte a character, so
    // decoding cannot fail.
    const QString script = QStringLiteral(R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
print(struct.unpack_from('<I', data, 0)[0])
at = 4
while at < len(data):
    ident = struct.unpack_from('<I', data, at)[0]
    at += 4
    texts = []
    for _ in range(2):
        end = data.index(b'\0', at)
        texts.append(data[at:end].decode('latin-1'))
        at = end + 1
    print('%d|%s|%s' % (ident, texts[0], texts[1]))
)");
    // With -c the arguments after the script start at sys.argv[1], which is where the script
    // expects the index path.
    return kyRun(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, kyIndexFile()})
        .split(QLatin1Char('\n'));
}

} // namespace

// A core whose cache folder is gone and whose memory of failed addresses is empty.
class KyWebCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both steps come before init so that the core starts without entries of an earlier test.
        // The failed addresses are cleared through a static call and would otherwise outlive the
        // fixture, so an address that failed before might not be requested again.
        QDir(kyCacheFolder()).removeRecursively();
        KyWebCache::clearFailed();
        ASSERT_TRUE(core.init());
    }
    void TearDown() override { KyWebCache::clearFailed(); }

    // Asks for name n times, letting the downloads end after each render as a view would.
    int render(KyMimeSourceFactory& factory, const QString& name, int times = 1)
    {
        // Counts only what data() returns at once. A name that is not cached yet gives an invalid
        // answer and starts its download, so a first render adds 0 and the image counts from the
        // second one on.
        int served = 0;
        for (int i = 0; i < times; ++i) {
            if (factory.data(name).isValid())
                ++served;
            KyAppTest::waitFor([&] { return !factory.isLoading(); }, 40000);
        }
        return served;
    }

    static qsizetype requestsOf(const KyAppUpdateServer& server, const QString& path)
    {
        qsizetype n = 0;
        // Each comparison adds 1 or 0. The whole path has to be equal, so requests for other
        // images of the same server do not count.
        for (const QJsonObject& request : server.requests())
            n += request.value(QStringLiteral("path")).toString() == path;
        return n;
    }

    KyAppTestCore core;
};

TEST_F(KyWebCacheTest, FirstRequestDownloadsOnceAndStoresTheImageUnderEntryOne)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    ASSERT_GT(server.port(), 0);
    const QString address = QStringLiteral("127.0.0.1:%1/img/a.png").arg(server.port());
    KyMimeSourceFactory factory;
    int finished = 0;
    QObject::connect(&factory, &KyMimeSourceFactory::loadingFinished, [&] { ++finished; });
    // The call does not wait for the server: it returns an invalid value and leaves a download
    // running, which ends with loadingFinished once events are processed.
    EXPECT_FALSE(factory.data(QStringLiteral("http://") + address).isValid());
    EXPECT_TRUE(factory.isLoading());
    ASSERT_TRUE(KyAppTest::waitFor([&] { return finished == 1; }));
    EXPECT_FALSE(factory.isLoading());
    EXPECT_EQ(requestsOf(server, QStringLiteral("/img/a.png")), 1);

    EXPECT_TRUE(QFileInfo(kyCacheFolder()).isDir());
    // One entry with identifier 1. Its last-modified text is empty, so the line ends in the
    // separator.
    EXPECT_EQ(kyIndexWithPython(), (QStringList{QStringLiteral("1"), QStringLiteral("1|") + address + QLatin1Char('|')}));
    const QString stored = kyCacheFolder() + QStringLiteral("/1.png");
    // The file command judges by content, so this shows that the stored bytes are a PNG and not
    // merely that the name ends in .png.
    EXPECT_TRUE(kyRun(QStringLiteral("file"), {QStringLiteral("-b"), stored}).startsWith(QLatin1String("PNG image")));

    // Now served from the cache, without asking the server again.
    const QVariant served = factory.data(QStringLiteral("http://") + address);
    ASSERT_TRUE(served.isValid());
    EXPECT_FALSE(QImage::fromData(served.toByteArray()).isNull());
    EXPECT_FALSE(factory.isLoading());
    EXPECT_EQ(KyWebCache::findCachedFile(address), stored);
    EXPECT_EQ(requestsOf(server, QStringLiteral("/img/a.png")), 1);
}

TEST_F(KyWebCacheTest, EntriesAreNamedInHexadecimalWithTheExtensionOfTheirType)
{
    QStringList files;
    // Identifiers start at 1, so files[i] belongs to identifier i + 1: files[15] is 16, written
    // 10, and files[254] is 255, written ff.
    for (int i = 1; i <= 255; ++i)
        files << KyWebCache::addEntry(QStringLiteral("h/%1").arg(i), QStringLiteral("image/gif"), QString());
    EXPECT_EQ(files[0], kyCacheFolder() + QStringLiteral("/1.gif"));
    EXPECT_EQ(files[15], kyCacheFolder() + QStringLiteral("/10.gif"));
    EXPECT_EQ(files[254], kyCacheFolder() + QStringLiteral("/ff.gif"));
    EXPECT_EQ(kyIndexWithPython().first(), QStringLiteral("255"));

    // The match is case-sensitive, and the charset parameter after text/html does not disturb it.
    // Types outside the known ones, including an empty text or one without its first part, fall
    // back to bin.
    const struct
    {
        const char* type;
        const char* extension;
    } types[] = {{"text/html; charset=utf-8", "html"}, {"text/html", "html"}, {"text/plain", "txt"},
                 {"text/xml", "xml"}, {"image/jpeg", "jpg"}, {"image/gif", "gif"}, {"image/png", "png"},
                 {"image/tiff", "tif"}, {"image/PNG", "bin"}, {"Image/png", "bin"}, {"application/xml", "bin"},
                 {"application/octet-stream", "bin"}, {"png", "bin"}, {"/png", "bin"}, {"", "bin"}};
    for (const auto& t : types)
        EXPECT_EQ(KyWebCache::extensionFor(QLatin1String(t.type)), QLatin1String(t.extension)) << t.type;
}

TEST_F(KyWebCacheTest, AZeroByteInATextLeavesTheIndexWhole)
{
    // A server's last-modified text may hold a zero byte, which ends a text of the index: it is
    // kept up to there, and an address that holds one is not kept at all.
    const QString first = KyWebCache::addEntry(QStringLiteral("h/one"), QStringLiteral("image/gif"),
                                               QString::fromLatin1("Tue\0more\0", 9));
    EXPECT_EQ(first, kyCacheFolder() + QStringLiteral("/1.gif"));
    // The length 6 is given because the zero would otherwise end the literal after "h/". The
    // refused address returns an empty name and uses up no identifier, so the next entry gets 2.
    EXPECT_TRUE(KyWebCache::addEntry(QString::fromLatin1("h/\0two", 6), QStringLiteral("image/gif"), QString()).isEmpty());
    EXPECT_EQ(KyWebCache::addEntry(QStringLiteral("h/three"), QStringLiteral("image/png"), QStringLiteral("Wed")),
              kyCacheFolder() + QStringLiteral("/2.png"));
    EXPECT_EQ(kyIndexWithPython(), (QStringList{QStringLiteral("2"), QStringLiteral("1|h/one|Tue"), QStringLiteral("2|h/three|Wed")}));
    QFile index(kyIndexFile());
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    QByteArray modified;
    // Searching the raw bytes shows that the shortened text "Tue" left the following entry at a
    // readable position: identifier 2 is found together with its own last-modified text.
    EXPECT_EQ(KyWebCache::findEntry(index.readAll(), "h/three", &modified), 2u);
    EXPECT_EQ(modified, QByteArray("Wed"));
}

TEST_F(KyWebCacheTest, TwoRequestsDuringADownloadMakeOneRequestAtTheServer)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    const QString name = QStringLiteral("http://127.0.0.1:%1/img/twice.png").arg(server.port());
    KyMimeSourceFactory factory;
    EXPECT_FALSE(factory.data(name).isValid());
    // Nothing waits between the two calls, so this one meets the download that the first has
    // started and must join it instead of queuing another.
    EXPECT_FALSE(factory.data(name).isValid());
    ASSERT_TRUE(KyAppTest::waitFor([&] { return !factory.isLoading(); }));
    EXPECT_EQ(requestsOf(server, QStringLiteral("/img/twice.png")), 1);
    EXPECT_TRUE(factory.data(name).isValid());
    EXPECT_EQ(kyIndexWithPython().first(), QStringLiteral("1"));
}

TEST_F(KyWebCacheTest, NamesOfOtherSchemesAreNotWebAddresses)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    KyMimeSourceFactory factory;
    for (const QString& name : {QStringLiteral("HTTP://127.0.0.1:%1/img/a.png").arg(server.port()),
                                QStringLiteral("Http://127.0.0.1:%1/img/a.png").arg(server.port()),
                                QStringLiteral("127.0.0.1:%1/img/a.png").arg(server.port()), QString()}) {
        EXPECT_FALSE(factory.data(name).isValid()) << name.toStdString();
        EXPECT_FALSE(factory.isLoading()) << name.toStdString();
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(KyWebCacheTest, AnswersThatFailStoreNothingAndAreNotAskedForAgain)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    KyMimeSourceFactory factory;
    for (const char* path : {"/status/404/a.png", "/status/500/a.png", "/status/302/a.png", "/big/a.png"}) {
        const QString name = QStringLiteral("http://127.0.0.1:%1").arg(server.port()) + QLatin1String(path);
        // The first of the four renders asks the server and fails. The other three are answered
        // from the memory of failed addresses, so nothing is served and the count stays at one
        // request per path. A redirect counts as a failure like 404 and 500.
        EXPECT_EQ(render(factory, name, 4), 0) << path;
        EXPECT_EQ(requestsOf(server, QLatin1String(path)), 1) << path;
    }
    // Nothing was kept of any of them: no entry, no file.
    EXPECT_EQ(QDir(kyCacheFolder()).entryList(QDir::Files), QStringList{});
}

TEST_F(KyWebCacheTest, ADeletedFileIsDownloadedAgainUnderANewEntryThatLaterLookupsFind)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    const QString address = QStringLiteral("127.0.0.1:%1/img/gone.png").arg(server.port());
    KyMimeSourceFactory factory;
    render(factory, QStringLiteral("http://") + address);
    ASSERT_EQ(KyWebCache::findCachedFile(address), kyCacheFolder() + QStringLiteral("/1.png"));
    // Only the image goes; entry 1 stays in the index. An entry whose file is missing must count
    // as not cached.
    ASSERT_TRUE(QFile::remove(kyCacheFolder() + QStringLiteral("/1.png")));
    EXPECT_EQ(KyWebCache::findCachedFile(address), QString());

    // This render serves nothing, as it only starts the second download. The three renders further
    // down are all served from the new file.
    EXPECT_EQ(render(factory, QStringLiteral("http://") + address), 0);
    EXPECT_EQ(requestsOf(server, QStringLiteral("/img/gone.png")), 2);
    EXPECT_EQ(KyWebCache::findCachedFile(address), kyCacheFolder() + QStringLiteral("/2.png"));
    EXPECT_EQ(render(factory, QStringLiteral("http://") + address, 3), 3);
    EXPECT_EQ(requestsOf(server, QStringLiteral("/img/gone.png")), 2);
    // The old entry is not replaced, so the same address stands there twice. A lookup therefore
    // must not give up at entry 1, whose file is gone.
    EXPECT_EQ(kyIndexWithPython(), (QStringList{QStringLiteral("2"), QStringLiteral("1|") + address + QLatin1Char('|'),
                                                QStringLiteral("2|") + address + QLatin1Char('|')}));
}

TEST_F(KyWebCacheTest, AnIndexCutAtEveryLengthIsReadOnlyAsFarAsItsBytesGo)
{
    QDir().mkpath(kyCacheFolder());
    // Lengths are passed explicitly because the data holds zero bytes. The count takes 4 bytes,
    // the first entry 14 and the second 11, so the first ends at byte 18 and the whole index at
    // 29.
    QByteArray index("\x02\0\0\0", 4);
    index += QByteArray("\x01\0\0\0a/one\0Mon\0", 14);
    index += QByteArray("\x02\0\0\0b/two\0\0", 11);
    // Both images exist throughout, so a failed lookup in the loop can come only from the
    // shortened index.
    ASSERT_TRUE(KyTestHome::writeFile(kyCacheFolder() + QStringLiteral("/1.png"), "one"));
    ASSERT_TRUE(KyTestHome::writeFile(kyCacheFolder() + QStringLiteral("/2.gif"), "two"));
    for (qsizetype length = 0; length <= index.size(); ++length) {
        ASSERT_TRUE(KyTestHome::writeFile(kyIndexFile(), index.left(length)));
        QString modified = QStringLiteral("untouched");
        const QString one = KyWebCache::findCachedFile(QStringLiteral("a/one"), &modified);
        const QString two = KyWebCache::findCachedFile(QStringLiteral("b/two"));
        // At length 17 the zero that closes "Mon" is missing and the entry does not count; at 18
        // it is complete. The stored count says 2 from length 4 on and must not lead the reader
        // past the end.
        EXPECT_EQ(one.isEmpty(), length < 18) << length;
        // The caller's text is written only when the entry is found; otherwise it keeps its old
        // value.
        EXPECT_EQ(modified, length < 18 ? QStringLiteral("untouched") : QStringLiteral("Mon")) << length;
        EXPECT_EQ(two.isEmpty(), length < index.size()) << length;
        // The bytes alone, with texts that run to the end.
        EXPECT_EQ(KyWebCache::findEntry(index.left(length), "b/two") != 0, length == index.size()) << length;
    }
    // The last pass of the loop wrote the uncut index, so the second entry is found now.
    EXPECT_EQ(KyWebCache::findCachedFile(QStringLiteral("b/two")), kyCacheFolder() + QStringLiteral("/2.gif"));
}

TEST_F(KyWebCacheTest, AnEntrysFileIsTheFirstNameWithItsIdentifierWrittenAsTheIndexNamesIt)
{
    // Asking a cache that is not there finds nothing and makes nothing.
    EXPECT_EQ(KyWebCache::findCachedFile(QStringLiteral("a/one")), QString());
    EXPECT_FALSE(QDir(kyCacheFolder()).exists());
    QDir().mkpath(kyCacheFolder());
    // The entries have the identifiers 0x1a and 0x2b, whose letters make upper and lower case in
    // file names matter.
    QByteArray index("\x02\0\0\0", 4);
    index += QByteArray("\x1a\0\0\0a/one\0\0", 11);
    index += QByteArray("\x2b\0\0\0b/two\0\0", 11);
    ASSERT_TRUE(KyTestHome::writeFile(kyIndexFile(), index));
    // A leading zero, upper case or no extension write no identifier of the index.
    for (const char* name : {"01a.png", "1A.png", "1a.txt", "1a.png", "2b", "02b.gif", "2B.gif"})
        ASSERT_TRUE(KyTestHome::writeFile(kyCacheFolder() + QLatin1Char('/') + QLatin1String(name), "x"));
    // Both 1a.txt and 1a.png fit the identifier. The .txt file was written first, yet .png is
    // chosen because it comes first by name.
    EXPECT_EQ(KyWebCache::findCachedFile(QStringLiteral("a/one")), kyCacheFolder() + QStringLiteral("/1a.png"));
    // None of 2b, 02b.gif and 2B.gif is the lower-case identifier without leading zeros followed
    // by an extension, so the entry has no file.
    EXPECT_EQ(KyWebCache::findCachedFile(QStringLiteral("b/two")), QString());
    // A file that comes later is found by listing the folder again.
    ASSERT_TRUE(KyTestHome::writeFile(kyCacheFolder() + QStringLiteral("/2b.gif"), "x"));
    EXPECT_EQ(KyWebCache::findCachedFile(QStringLiteral("b/two")), kyCacheFolder() + QStringLiteral("/2b.gif"));
}
