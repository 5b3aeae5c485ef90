// The static browser against the python3 stand-in server on 127.0.0.1: fetched pages, web images
// that show "Loading..." until the web cache has them, and which links of a fetched page may
// leave for the desktop's browser (a recorder stands in for it).
#include "kyappupdateserver.h"
#include "kytestticker.h"
#include "kyurlrecorder.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "general/kyscriptengine.h"
#include "base/kyappsettingsmgr.h"
#include "interface/kystaticbrowser.h"
#include "interface/kysupportbrowser.h"
#include "interface/kysupportpane.h"
#include "interface/kywebcache.h"

#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

namespace {

QJSValue kyBrowserScript(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code);
}

QStringList kyPaths(const KyAppUpdateServer& server)
{
    QStringList paths;
    for (const QJsonObject& request : server.requests())
        paths << request.value(QStringLiteral("path")).toString();
    return paths;
}

} // namespace

class KyStaticBrowserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir(KyAppTest::home() + QStringLiteral("/resources/cache")).removeRecursively();
        KyWebCache::clearFailed();
        ASSERT_TRUE(core.init());
        browser = std::make_unique<KyStaticBrowser>(nullptr, "Browser", true);
        KyScriptOwnership::keep(browser.get());
        kyScriptEngine->getInterpreter()->globalObject().setProperty(
            QStringLiteral("browser"), kyScriptEngine->getInterpreter()->newQObject(browser.get()));
    }
    void TearDown() override { KyWebCache::clearFailed(); }

    KyAppTestCore core;
    std::unique_ptr<KyStaticBrowser> browser;
};

TEST_F(KyStaticBrowserTest, FetchesTheRootOfABareHostAndNothingForAnEmptyName)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    kyBrowserScript(QStringLiteral("browser.setText('<p>kept</p>', '')"));
    kyBrowserScript(QStringLiteral("browser.setSource('')"));
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(server.requests().isEmpty());

    kyBrowserScript(QStringLiteral("browser.setSource('127.0.0.1:%1')").arg(server.port()));
    // The stand-in has no page at its root: what its answer held is shown.
    ASSERT_TRUE(KyAppTest::waitFor([&] { return browser->toPlainText() == QLatin1String("not here"); }));
    EXPECT_EQ(kyPaths(server), QStringList{QStringLiteral("/")});
    EXPECT_EQ(browser->getContext(), QStringLiteral("127.0.0.1:%1").arg(server.port()));
}

TEST_F(KyStaticBrowserTest, AnUncachedWebImageShowsLoadingUntilItsDownloadEnds)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    const QString text = QStringLiteral("<p>Picture <img src=\"http://127.0.0.1:%1/img/p.png\"> here</p>").arg(server.port());
    int finished = 0;
    QObject::connect(browser.get(), &KyStaticBrowser::loadingFinished, [&] { ++finished; });
    kyBrowserScript(QStringLiteral("browser.setText('%1', '')").arg(text));
    EXPECT_EQ(browser->toPlainText(), QStringLiteral("Loading..."));
    ASSERT_TRUE(KyAppTest::waitFor([&] { return finished == 1; }));
    EXPECT_TRUE(browser->toPlainText().startsWith(QLatin1String("Picture ")));
    const QVariant image = browser->document()->resource(QTextDocument::ImageResource,
                                                         QUrl(QStringLiteral("http://127.0.0.1:%1/img/p.png").arg(server.port())));
    EXPECT_TRUE(image.isValid());
    EXPECT_EQ(kyPaths(server), QStringList{QStringLiteral("/img/p.png")});
    EXPECT_EQ(browser->getText(), text);
}

TEST_F(KyStaticBrowserTest, AFetchedPageOpensOnlyWebLinksAndStaysAsItWas)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    ASSERT_TRUE(KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/server/files/page.htm"),
                                      "<html><body><p>The page <a href=\"/x\">x</a></p></body></html>"));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
    kyBrowserScript(QStringLiteral("browser.setSource('%1/file/page.htm')").arg(host));
    ASSERT_TRUE(KyAppTest::waitFor([&] { return browser->toPlainText().startsWith(QLatin1String("The page")); }));
    const QString page = browser->toHtml();
    KyUrlRecorder recorder;
    const struct
    {
        const char* link;
        bool follow;
        QStringList opened;
    } cases[] = {
        {"/x", true, {QStringLiteral("http://%1/x").arg(host)}},
        {"http://a.example.test/y", true, {QStringLiteral("http://a.example.test/y")}},
        {"https://a.example.test/y", true, {QStringLiteral("https://a.example.test/y")}},
        {"javascript:alert(1)", true, {}},
        {"ftp://h/x", true, {}},
        {"file:///etc/passwd", true, {}},
        {"mailto:a@example.test", true, {}},
        {"x.htm", true, {}},
        {"//evil.example.test/x", true, {}},
        {"/x", false, {}},
        {"http://a.example.test/y", false, {}},
    };
    for (const auto& c : cases) {
        recorder.opened.clear();
        kyBrowserScript(QStringLiteral("browser.setAutoFollowLinks(%1)").arg(c.follow ? "true" : "false"));
        emit browser->anchorClicked(QUrl(QLatin1String(c.link)));
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder.opened, c.opened) << c.link << (c.follow ? " followed" : "");
        EXPECT_EQ(browser->toHtml(), page) << c.link;
        EXPECT_TRUE(browser->source().isEmpty()) << c.link;
    }
    EXPECT_EQ(kyPaths(server), QStringList{QStringLiteral("/file/page.htm")});
}

namespace {

// The target of the link with that text in the browser's page; empty when there is none.
QString kyAnchorOf(const QTextBrowser* browser, const QString& title)
{
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == title)
                return it.fragment().charFormat().anchorHref();
    return QString();
}

} // namespace

TEST_F(KyStaticBrowserTest, TheSupportPaneOpensTheServicesBelowTheWebSiteAndKeepsItsPage)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    KySupportPane pane;
    EXPECT_EQ(pane.objectName(), QStringLiteral("Support"));
    EXPECT_EQ(pane.minimumSize(), QSize(160, 80));
    pane.resize(300, 200);
    pane.show();
    auto* browser = pane.findChild<KySupportBrowser*>();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(KyAppTest::waitFor([&] { return browser->geometry() == QRect(2, 2, 296, 196); }));

    const QString text = browser->toPlainText();
    for (const char* entry : {"KAV Bug Database - Report software bugs.", "KAV Web - ",
                              "KAV FAQ - Frequently Asked Questions.", "KAV Tutorials - For when you need a little help.",
                              "KAV Forums - Interact with the online community.",
                              "KAV Galleries - Artwork showcasing KAV content."})
        EXPECT_TRUE(text.contains(QLatin1String(entry))) << entry;
    // Three paragraphs: the bug report, the web site, and the four others one per line.
    EXPECT_EQ(browser->document()->blockCount(), 3);
    EXPECT_EQ(browser->document()->findBlockByNumber(2).text().count(QChar(QChar::LineSeparator)), 3);

    const QString site = server.address();
    const struct
    {
        const char* title;
        QString opened;
    } links[] = {
        {"KAV Bug Database", site + QStringLiteral("/cgi-bin/ttcgi.exe?command=SoloSubmitScreen&databaseid=2")},
        {"KAV Web", site},
        {"KAV FAQ", site + QStringLiteral("/support/")},
        {"KAV Tutorials", site + QStringLiteral("/redirects/studio_tutorial.php")},
        {"KAV Forums", site + QStringLiteral("/redirects/forum.php")},
        {"KAV Galleries", site + QStringLiteral("/galleries/")},
    };
    KyUrlRecorder recorder;
    const QString page = browser->toHtml();
    for (const QString& setting : {site, QString()}) {
        kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("WebSite"), setting);
        for (const auto& link : links) {
            recorder.opened.clear();
            const QString href = kyAnchorOf(browser, QLatin1String(link.title));
            ASSERT_FALSE(href.isEmpty()) << link.title;
            emit browser->anchorClicked(QUrl(href));
            QCoreApplication::processEvents();
            EXPECT_EQ(recorder.opened, setting.isEmpty() ? QStringList{} : QStringList{link.opened}) << link.title;
            EXPECT_EQ(browser->toHtml(), page);
        }
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// A server that takes the connection and never answers: the page and the web image both end as
// failed downloads at the transfer limit, the image is not asked for again, and the event loop
// turns all the while, so a timer of the interface keeps firing.
TEST_F(KyStaticBrowserTest, AServerThatNeverAnswersEndsAsAFailedDownloadWhileTheLoopTurns)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    const QString image = QStringLiteral("http://127.0.0.1:%1/silent/p.png").arg(server.port());
    int finished = 0;
    QObject::connect(browser.get(), &KyStaticBrowser::loadingFinished, [&] { ++finished; });
    KyStaticBrowser page(nullptr, "Page", true);
    page.setText(QStringLiteral("<p>kept</p>"));

    KyTestTicker ticker;
    kyBrowserScript(QStringLiteral("browser.setText('<p>Picture <img src=\"%1\"> here</p>', '')").arg(image));
    page.setSource(QStringLiteral("127.0.0.1:%1/silent/page").arg(server.port()));
    EXPECT_EQ(browser->toPlainText(), QStringLiteral("Loading..."));
    ASSERT_TRUE(KyAppTest::waitFor([&] { return finished == 1 && page.toPlainText() != QLatin1String("kept"); }, 45000));
    const qint64 took = ticker.elapsed();
    EXPECT_GE(took, 29000) << "the limit, not an early give-up";
    EXPECT_LT(took, 40000);
    EXPECT_GT(ticker.ticks(), 200);
    EXPECT_LT(ticker.longestGap(), 1000) << "the interface froze";
    // The failed page shows what arrived: nothing.
    EXPECT_TRUE(page.toPlainText().isEmpty());
    // The image's place stays empty.
    EXPECT_EQ(browser->toPlainText().remove(QChar::ObjectReplacementCharacter).simplified(), QStringLiteral("Picture here"));
    // Rendering again asks nothing of the server, and nothing is stored.
    kyBrowserScript(QStringLiteral("browser.setText(browser.getText(), '')"));
    KyAppTest::waitFor([] { return false; }, 300);
    QStringList paths = kyPaths(server);
    // The two downloads run side by side: either may reach the log first.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/silent/p.png"), QStringLiteral("/silent/page")}))
        << paths.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(QFileInfo::exists(KyAppTest::home() + QStringLiteral("/resources/cache/1.png")));
}
