// Fuzz target of the web input and of the pages the program shows. Each input is read once as a
// web cache index "listing.map" and looked up, once as a news feed whose HTML is built; it is the
// whole answer (status line, header lines and body) of a local server to every download: of a
// web address into the web cache, of a page that a static browser fetches with the pictures it
// names; and it is the navigation and home page of the help pane. Besides the sanitizers'
// findings, an input fails when a lookup through the folder disagrees with the index bytes, when
// the feed's HTML carries markup of its own or a link that is not a web address, when a cached
// answer cannot be found again with the last-modified text it came with, when a link of a fetched
// page opens anything but a web address, or when a link of a help page has the system open a
// file of this machine rather than show it in the help.
//
// The core without interface runs from a home folder of its own below KY_FUZZ_WORK_DIR; every
// download of the run goes through the local server, as its proxy, and nothing leaves the machine.
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: the index and the feeds
// of the web content tests, answers of the server, and pages.
#include "base/kyapp.h"
#include "interface/kyhelppane.h"
#include "interface/kyhttpsource.h"
#include "interface/kyrssfeed.h"
#include "interface/kystaticbrowser.h"
#include "interface/kywebcache.h"

#include "kyurlrecorder.h"
#include "kywebfixtures.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QElapsedTimer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QTextBrowser>

#include "kyfuzzcore.h"

#include <cstdio>
#include <functional>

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
        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nLast-Modified: Tue, 15 Nov 1994 12:45:26 GMT\r\n"
        "Content-Length: 4\r\n\r\n\x89PNG",
        "HTTP/1.0 304 Not Modified\r\nLast-Modified: yesterday\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<h1>Page</h1><a href=\"http://a.test/x\">web</a> "
        "<a href=\"/local/path\">host</a> <a href=\"file:///etc/passwd\">file</a> <a href=\"mailto:a@b.test\">mail</a> "
        "<a href=\"sub/\">folder</a> <a href=\"#top\">top</a> <img src=\"http://img.test/a.png\"> <a href=\"page.htm\">page</a>",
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

// The local server: every request it is sent gets the answer of the input being read.
struct KyFuzzServer
{
    QTcpServer server;
    QByteArray answer;
};

KyFuzzServer& kyFuzzServer()
{
    static KyFuzzServer* server = new KyFuzzServer;
    return *server;
}

void kyFuzzStartServer()
{
    KyFuzzServer& s = kyFuzzServer();
    if (!s.server.listen(QHostAddress::LocalHost))
        std::abort();
    QObject::connect(&s.server, &QTcpServer::newConnection, &s.server, [&s] {
        while (QTcpSocket* socket = s.server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &s] {
                const QByteArray request = socket->property("kyRequest").toByteArray() + socket->readAll();
                socket->setProperty("kyRequest", request);
                if (!request.contains("\r\n\r\n") || socket->property("kyAnswered").toBool())
                    return;
                socket->setProperty("kyAnswered", true);
                socket->write(s.answer);
                socket->disconnectFromHost();
            });
        }
    });
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), s.server.serverPort()));
}

// Turns the event loop until done, at most a few seconds.
void kyFuzzWaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

KyUrlRecorder*& kyFuzzOpened()
{
    static KyUrlRecorder* recorder = nullptr;
    return recorder;
}

// Clicks every link of the browser's page.
void kyFuzzClickLinks(QTextBrowser* browser)
{
    QStringList links;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                links << format.anchorHref();
        }
    }
    for (const QString& link : std::as_const(links))
        emit browser->anchorClicked(QUrl(link));
}

// The answer downloaded into the web cache is found there again, with its last-modified text.
void kyFuzzCache()
{
    QDir(KyWebCache::getCacheFolder()).removeRecursively();
    KyWebCache::clearFailed();
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(KyHttpSource::webRequest(QUrl(QStringLiteral("http://check.example.test/a.png"))));
    kyFuzzWaitFor([reply] { return reply->isFinished(); });
    // Kept up to a zero byte, which would end the text in the index.
    QByteArray lastModified = reply->rawHeader("last-modified");
    if (const qsizetype zero = lastModified.indexOf('\0'); zero >= 0)
        lastModified.truncate(zero);
    const bool answered = reply->isFinished();
    delete reply;
    const QString address = QStringLiteral("cache.example.test/a.png");
    KyHttpSource source(address);
    bool finished = false;
    QObject::connect(&source, &KyHttpSource::finished, [&finished] { finished = true; });
    source.start();
    kyFuzzWaitFor([&finished] { return finished; });
    const QString file = source.getCacheFile();
    if (!finished || file.isEmpty() || !answered)
        return;
    QString found;
    if (!file.startsWith(KyWebCache::getCacheFolder() + QLatin1Char('/'))
        || KyWebCache::findCachedFile(address, &found) != file || found != QString::fromLatin1(lastModified)) {
        std::fprintf(stderr, "The cached answer of %s (last modified \"%s\") is not found again: \"%s\"\n",
                     qPrintable(file), lastModified.constData(), qPrintable(found));
        std::abort();
    }
    // The entry after it is whole too: the index is one entry after another.
    if (KyWebCache::addEntry(QStringLiteral("next.example.test/b.gif"), QStringLiteral("image/gif"), QStringLiteral("x")).isEmpty())
        std::abort();
    QFile index(KyWebCache::getCacheFolder() + QStringLiteral("/listing.map"));
    QByteArray modified;
    if (!index.open(QIODevice::ReadOnly) || KyWebCache::findEntry(index.readAll(), "next.example.test/b.gif", &modified) != 2
        || modified != "x") {
        std::fprintf(stderr, "The entry after the cached answer of %s is not found again\n", qPrintable(file));
        std::abort();
    }
}

// A fetched page opens web addresses only.
void kyFuzzPage()
{
    KyStaticBrowser browser(nullptr, "FuzzPage", true);
    browser.setSource(QStringLiteral("page.example.test/p.htm"));
    kyFuzzWaitFor([&browser] {
        return browser.getContext() == QLatin1String("page.example.test")
            && browser.toPlainText() != QLatin1String("Loading...");
    });
    kyFuzzOpened()->opened.clear();
    kyFuzzClickLinks(&browser);
    for (const QString& opened : std::as_const(kyFuzzOpened()->opened)) {
        const QUrl url(opened);
        if ((url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) || url.host().isEmpty()) {
            std::fprintf(stderr, "A link of a fetched page opened %s\n", qPrintable(opened));
            std::abort();
        }
    }
}

// A help page shows the pages it links to in the help, and has the system open only web and mail
// addresses and no file of this machine.
void kyFuzzHelpPages(const QByteArray& bytes)
{
    const QString folder = kyApp->getDocumentationPath() + QStringLiteral("/KavStudio");
    QDir().mkpath(folder);
    for (const char* name : {"/nav.htm", "/home.htm"}) {
        if (!kyFuzzWriteInput(folder + QLatin1String(name), reinterpret_cast<const uint8_t*>(bytes.constData()),
                              size_t(bytes.size())))
            std::abort();
    }
    KyHelpPane pane;
    kyFuzzOpened()->opened.clear();
    for (QTextBrowser* browser : pane.findChildren<QTextBrowser*>())
        kyFuzzClickLinks(browser);
    for (const QString& opened : std::as_const(kyFuzzOpened()->opened)) {
        const QUrl url(opened);
        const QString scheme = url.scheme();
        const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
        if (!web && !(url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile())) {
            std::fprintf(stderr, "A link of a help page opened %s\n", qPrintable(opened));
            std::abort();
        }
    }
    const QTextBrowser* main = pane.findChild<QTextBrowser*>(QStringLiteral("HelpMain"));
    if (!main || (!main->source().isEmpty() && !main->source().isLocalFile()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzStartCore(argc, argv, "webhome", &home);
    kyFuzzInput = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("map"));
    kyFuzzStartServer();
    kyFuzzOpened() = new KyUrlRecorder;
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
    kyFuzzServer().answer = bytes;
    kyFuzzCache();
    kyFuzzPage();
    kyFuzzHelpPages(bytes);
    return 0;
}
