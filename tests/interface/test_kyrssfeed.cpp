// News feeds read from the python3 stand-in server on 127.0.0.1: RSS and RDF documents compared
// with python3-feedparser's reading of the same bytes, the HTML the client shows, and the
// requests a client makes.
#include "fixtures/kywebfixtures.h"
#include "kyappupdateserver.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "general/kyscriptengine.h"
#include "interface/kyrssclient.h"
#include "interface/kyrssfeed.h"
#include "interface/kyrssitem.h"
#include "interface/kystaticbrowser.h"

#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

namespace {

QString kyServedFiles()
{
    return KyAppTest::home() + QStringLiteral("/server/files");
}

// "title|link" per item as python3-feedparser reads the file; empty when the module is missing.
QStringList kyItemsWithFeedparser(const QString& file, bool* available)
{
    QProcess process;
    // The path travels as an argument of its own and reaches the script as sys.argv[1], so no
    // character in it needs quoting. The script prints an empty string for a missing title or
    // link, which keeps the bar in each line.
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QStringLiteral(R"(
import sys
try:
    import feedparser
except ImportError:
    sys.exit(3)
for entry in feedparser.parse(open(sys.argv[1], 'rb').read()).entries:
    print('%s|%s' % (entry.get('title', ''), entry.get('link', '')))
)"),
                   file});
    // Only exit code 3, the script's own answer to a failed import, counts as a missing module. A
    // script that ends with another error leaves the module marked available, so the comparison
    // still takes place and is not skipped.
    process.waitForFinished(30000);
    *available = process.exitCode() != 3;
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // Splitting an empty string would give a list of one empty string, not an empty list, so no
    // output is handled apart. The trim above takes off the last line's newline, which would
    // otherwise add an empty entry.
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

// Builds the same "title|link" lines as the python script, so both readings compare as plain
// lists. An item without a link ends in the bar, as "Second item|" does.
QStringList kyItems(const KyRSSFeed& feed)
{
    QStringList items;
    for (const KyRSSItem& item : feed.getItems())
        items << item.getTitle() + QLatin1Char('|') + item.getLink();
    return items;
}

// A script error comes back as the returned value and is not thrown. The tests here drop that
// value and judge a call by what the client then shows or asks for.
QJSValue kyScript(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code);
}

} // namespace

class KyRSSFeedTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the bodies use the script engine
    // without checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        ASSERT_NE(kyScriptEngine, nullptr);
    }

    // A client reachable by scripts as "client".
    KyRSSClient* makeClient()
    {
        client = std::make_unique<KyRSSClient>(nullptr);
        // The engine's garbage collector may take a parentless object handed to newQObject as its
        // own. This client belongs to the unique_ptr, so its ownership is settled before scripts
        // get to see it.
        KyScriptOwnership::keep(client.get());
        kyScriptEngine->getInterpreter()->globalObject().setProperty(
            QStringLiteral("client"), kyScriptEngine->getInterpreter()->newQObject(client.get()));
        return client.get();
    }

    // Members go in reverse order, so the client is destroyed before the core it runs on. Swapping
    // these two lines would turn that round.
    KyAppTestCore core;
    std::unique_ptr<KyRSSClient> client;
};

TEST_F(KyRSSFeedTest, RssAndRdfGiveAllTheirItemsInDocumentOrderAsFeedparserReadsThem)
{
    const struct
    {
        const char* name;
        const char* document;
        const char* title;
        QStringList items;
    } feeds[] = {
        {"rss.xml", kyRssFeedFixture, "KAV News",
         {"First item|http://news.example.test/1", "Second item|", "Third item|https://news.example.test/3"}},
        {"rdf.xml", kyRdfFeedFixture, "RDF News", {"Item A|http://rdf.example.test/a", "Item B|http://rdf.example.test/b"}},
    };
    // Remembered over the whole loop, so a missing module skips the test only after both documents
    // have been held against their literal expectations.
    bool missing = false;
    for (const auto& f : feeds) {
        const QString file = kyServedFiles() + QLatin1Char('/') + QLatin1String(f.name);
        ASSERT_TRUE(KyTestHome::writeFile(file, f.document));
        // With an empty source the feed sends no request; its content comes from parseXML alone,
        // which gets the same bytes as the file written for feedparser.
        KyRSSFeed feed(nullptr, QString());
        feed.parseXML(f.document);
        EXPECT_EQ(feed.getTitle(), QLatin1String(f.title)) << f.name;
        EXPECT_EQ(kyItems(feed), f.items) << f.name;
        bool available = false;
        const QStringList independent = kyItemsWithFeedparser(file, &available);
        missing = missing || !available;
        if (available)
            EXPECT_EQ(kyItems(feed), independent) << f.name;
    }
    if (missing)
        GTEST_SKIP() << "python3-feedparser is not installed (tools/packages.txt lists it for ./test.sh)";
}

TEST_F(KyRSSFeedTest, TheClientShowsFeedTextsAsPlainTextAndAnchorsOnlyWebLinks)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    // The fixture's image addresses must name this server's port, or a wrongly loaded image would
    // not show up among its requests.
    ASSERT_TRUE(KyTestHome::writeFile(kyServedFiles() + QStringLiteral("/markup.xml"),
                                      QByteArray(kyMarkupFeedFixture).replace("PORT", QByteArray::number(server.port()))));
    makeClient();
    kyScript(QStringLiteral("client.setSource('127.0.0.1:%1/file/markup.xml')").arg(server.port()));
    KyStaticBrowser* browser = client->getBrowser();
    // "Quote" is the title of the last item, so once it shows, the texts before it are there to be
    // checked too.
    ASSERT_TRUE(KyAppTest::waitFor([&] { return browser->toPlainText().contains(QLatin1String("Quote")); }));
    // Markup in the texts shows literally and loads nothing.
    const QString shown = browser->toPlainText();
    EXPECT_TRUE(shown.startsWith(QLatin1String("Markup <b>feed</b>"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Look <img src=\"http://127.0.0.1:%1/img/title.png\">").arg(server.port())));
    EXPECT_TRUE(shown.contains(QLatin1String("/img/description.png\"> & more")));
    // That nothing is loaded can only be seen after a wait: an image request started by the page
    // gets this time to reach the server before the paths are read.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    QStringList paths;
    for (const QJsonObject& request : server.requests())
        paths << request.value(QStringLiteral("path")).toString();
    EXPECT_EQ(paths, QStringList{QStringLiteral("/file/markup.xml")});

    ASSERT_NE(client->getFeed(), nullptr);
    // Each item opens with a rule and its title, and a paragraph follows only where there is a
    // description. Quotes in a link become %22 and its ampersand &amp;amp;, so the address cannot
    // end the href attribute early.
    EXPECT_EQ(client->getFeed()->getHtml(), QStringLiteral("<h1>Markup &lt;b&gt;feed&lt;/b&gt;</h1>"
                                   "<hr><b><u>Look &lt;img src=&quot;http://127.0.0.1:%1/img/title.png&quot;&gt;</u></b>"
                                   "<p>&lt;img src=&quot;http://127.0.0.1:%1/img/description.png&quot;&gt; &amp; more"
                                   "<hr><b><u>Script</u></b>"
                                   "<hr><b><u><a href=\"http://a.example.test/?q=%22x%22&amp;y=1\">Quote</a></u></b>")
                        .arg(server.port()));
}

TEST_F(KyRSSFeedTest, ItemsAndChannelsWithoutLinksHaveNoAnchor)
{
    KyRSSFeed feed(nullptr, QString());
    feed.parseXML("<rss><channel><title>T</title><item><title>I</title><description>D</description></item>"
                  "<item><title>L</title><link>http://x.example.test/</link></item></channel></rss>");
    EXPECT_EQ(feed.getHtml(), QStringLiteral("<h1>T</h1><hr><b><u>I</u></b><p>D"
                                             "<hr><b><u><a href=\"http://x.example.test/\">L</a></u></b>"));
    // A second parse of the same feed replaces the first: neither the old items nor the old title
    // remain in the page.
    feed.parseXML("<rss><channel><title>T</title><link>https://c.example.test/</link></channel></rss>");
    EXPECT_EQ(feed.getHtml(), QStringLiteral("<h1><a href=\"https://c.example.test/\">T</a></h1>"));
}

TEST_F(KyRSSFeedTest, AFeedIsDownloadedOnceAndA304OrAnEmptyHostReadsNothing)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    ASSERT_TRUE(KyTestHome::writeFile(kyServedFiles() + QStringLiteral("/rss.xml"), kyRssFeedFixture));
    makeClient();
    const QString source = QStringLiteral("127.0.0.1:%1/file/rss.xml").arg(server.port());
    // The two calls run in one script, with no return to the event loop between them, so the
    // second comes while the first download is still under way. The call after the wait covers a
    // feed that is already shown.
    kyScript(QStringLiteral("client.setSource('%1'); client.setSource('%1')").arg(source));
    ASSERT_TRUE(KyAppTest::waitFor([&] { return client->getBrowser()->toPlainText().contains(QLatin1String("Third")); }));
    kyScript(QStringLiteral("client.setSource('%1')").arg(source));
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 1);

    // An empty host asks nothing; its page is the empty heading.
    for (const QString& empty : {QString(), QStringLiteral("/file/rss.xml")}) {
        // The part before the first slash is the host, so "/file/rss.xml" has an empty one
        // although it names a path.
        KyRSSFeed feed(nullptr, empty);
        EXPECT_EQ(feed.getHtml(), QStringLiteral("<h1></h1>"));
    }
    const QString shown = client->getBrowser()->toPlainText();
    kyScript(QStringLiteral("client.setSource('/file/rss.xml')"));
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(client->getFeed()->getHtml(), QStringLiteral("<h1></h1>"));
    // The client has taken the new, empty feed, but its browser keeps the old page, since no
    // update arrives to replace it.
    EXPECT_EQ(client->getBrowser()->toPlainText(), shown);
    EXPECT_EQ(server.requests().size(), 1);

    // A 304 answer leaves the feed unread.
    KyRSSFeed notModified(nullptr, QStringLiteral("127.0.0.1:%1/status/304/rss.xml").arg(server.port()));
    int updates = 0;
    QObject::connect(&notModified, &KyRSSFeed::feedUpdated, [&] { ++updates; });
    // The count goes on from the one download above, so two means that this feed's request has
    // arrived. The wait after it leaves time for the answer to be handled before the absence of
    // updates is checked.
    ASSERT_TRUE(KyAppTest::waitFor([&] { return server.requests().size() == 2; }));
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(notModified.getItems().isEmpty());
    EXPECT_EQ(server.requests().size(), 2);
}
