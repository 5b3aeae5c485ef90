// The static browser against the python3 stand-in server on 127.0.0.1: fetched pages, web images
// that show "Loading..." until the web cache has them, and which links of a fetched page may
// leave for the desktop's browser (a recorder stands in for it).
#include "kyappupdateserver.h"
#include "kyprivatexserver.h"
#include "kytestticker.h"
#include "kyurlrecorder.h"
#include "kyxdotool.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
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
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>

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

// The piece of the browser's page that is the link with that text; invalid when there is none.
QTextFragment kyLinkFragment(const QTextBrowser* browser, const QString& title)
{
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == title && it.fragment().charFormat().isAnchor())
                return it.fragment();
    return QTextFragment();
}

// The target of the link with that text in the browser's page; empty when there is none.
QString kyAnchorOf(const QTextBrowser* browser, const QString& title)
{
    const QTextFragment fragment = kyLinkFragment(browser, title);
    return fragment.isValid() ? fragment.charFormat().anchorHref() : QString();
}

// Where the middle of the link with that text lies on the screen; (-1, -1) when there is none.
QPoint kyLinkOnScreen(const QTextBrowser* browser, const QString& title)
{
    const QTextFragment fragment = kyLinkFragment(browser, title);
    if (!fragment.isValid())
        return QPoint(-1, -1);
    QTextCursor cursor(browser->document());
    cursor.setPosition(fragment.position() + fragment.length() / 2);
    return browser->viewport()->mapToGlobal(browser->cursorRect(cursor).center());
}

// Clicks the link with that text with the real pointer and waits until the browser has seen the
// click (clicks counts them); false when the link is not on the page or the click never came.
bool kyClickLink(const QTextBrowser* browser, const QString& title, const int& clicks)
{
    const QPoint at = kyLinkOnScreen(browser, title);
    if (at.x() < 0)
        return false;
    const int before = clicks;
    return kyClickApart(at) && KyAppTest::waitFor([&] { return clicks > before; }, 5000);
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
    // Rendering again asks nothing of the server, and nothing is stored: a short look for a
    // request that should not come.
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

// A core without interface on a virtual X server of the case's own, so that the real pointer
// reaches only this case's windows.
class KyStaticBrowserClicks : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.start());
        QDir(KyAppTest::home() + QStringLiteral("/resources/cache")).removeRecursively();
        KyWebCache::clearFailed();
        core = std::make_unique<KyAppTestCore>();
        ASSERT_TRUE(core->init());
    }
    void TearDown() override
    {
        KyWebCache::clearFailed();
        core.reset();
    }

    // Shows the widget at a fixed place of the screen and waits until it is there.
    static bool showOnScreen(QWidget* widget)
    {
        widget->setGeometry(120, 100, 520, 360);
        widget->show();
        widget->raise();
        return QTest::qWaitForWindowExposed(widget);
    }

    KyPrivateXServer display;
    std::unique_ptr<KyAppTestCore> core;
};

namespace {

// What running the Help menu's command of that class opens, as the desktop's browser sees it.
QStringList kyCommandOpens(const char* className, KyUrlRecorder& recorder)
{
    const KyClassFactory* factory = KyApp::findClassFactory(QLatin1String(className));
    if (!factory)
        return {QStringLiteral("no factory for ") + QLatin1String(className)};
    std::unique_ptr<QObject> made(factory->createInstance());
    auto* action = qobject_cast<QAction*>(made.get());
    if (!action)
        return {QLatin1String(className) + QStringLiteral(" is no action")};
    recorder.opened.clear();
    action->trigger();
    return recorder.opened;
}

} // namespace

// Links of a fetched page clicked with the real pointer: only its web links open, and only while
// auto-follow is on; the page stays as it was after every click.
TEST_F(KyStaticBrowserClicks, RealClicksOnAFetchedPageOpenOnlyItsWebLinksAndLeaveThePageAsItWas)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    ASSERT_TRUE(KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/server/files/links.htm"),
                                      "<html><body>"
                                      "<p><a href=\"/x\">From the root</a></p>"
                                      "<p><a href=\"http://a.example.test/y\">On the web</a></p>"
                                      "<p><a href=\"https://a.example.test/z\">On the safe web</a></p>"
                                      "<p><a href=\"javascript:alert(1)\">A script</a></p>"
                                      "<p><a href=\"ftp://h/x\">A file server</a></p>"
                                      "<p><a href=\"file:///etc/passwd\">A local file</a></p>"
                                      "</body></html>"));
    KyStaticBrowser browser(nullptr, "Clicked", true);
    KyScriptOwnership::keep(&browser);
    kyScriptEngine->getInterpreter()->globalObject().setProperty(
        QStringLiteral("browser"), kyScriptEngine->getInterpreter()->newQObject(&browser));
    ASSERT_TRUE(showOnScreen(&browser));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
    kyBrowserScript(QStringLiteral("browser.setSource('%1/file/links.htm')").arg(host));
    ASSERT_TRUE(KyAppTest::waitFor([&] { return browser.toPlainText().startsWith(QLatin1String("From the root")); }));
    QApplication::processEvents();
    const QString page = browser.toHtml();
    const QString text = browser.getText();

    int clicks = 0;
    QStringList announced;
    QObject::connect(&browser, &KyStaticBrowser::linkClicked, &browser, [&](const QString& link) {
        announced << link;
        ++clicks;
    });
    KyUrlRecorder recorder;
    const struct
    {
        const char* title;
        const char* href;
        bool follow;
        QStringList opened;
    } cases[] = {
        {"From the root", "/x", true, {QStringLiteral("http://%1/x").arg(host)}},
        {"On the web", "http://a.example.test/y", true, {QStringLiteral("http://a.example.test/y")}},
        {"On the safe web", "https://a.example.test/z", true, {QStringLiteral("https://a.example.test/z")}},
        {"A script", "javascript:alert(1)", true, {}},
        {"A file server", "ftp://h/x", true, {}},
        {"A local file", "file:///etc/passwd", true, {}},
        {"From the root", "/x", false, {}},
        {"On the web", "http://a.example.test/y", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.follow ? " followed" : " not followed"));
        recorder.opened.clear();
        announced.clear();
        kyBrowserScript(QStringLiteral("browser.setAutoFollowLinks(%1)").arg(c.follow ? "true" : "false"));
        ASSERT_TRUE(kyClickLink(&browser, QLatin1String(c.title), clicks));
        QApplication::processEvents();
        // The click reached the link it was aimed at, and the page announced it.
        EXPECT_EQ(announced, QStringList{QLatin1String(c.href)});
        EXPECT_EQ(recorder.opened, c.opened);
        EXPECT_EQ(browser.toHtml(), page);
        EXPECT_EQ(browser.getText(), text);
        EXPECT_TRUE(browser.source().isEmpty());
    }
    // Nothing the clicks did reached the server again.
    EXPECT_EQ(kyPaths(server), QStringList{QStringLiteral("/file/links.htm")});
}

// The support pane clicked with the real pointer: each link opens its service below "WebSite",
// the tutorials and forums the very pages that the Help menu's commands open, and the page stays.
// Without a web site neither the links nor the commands open anything.
TEST_F(KyStaticBrowserClicks, RealClicksOnTheSupportPaneOpenWhatTheHelpCommandsOpen)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    KySupportPane pane;
    ASSERT_TRUE(showOnScreen(&pane));
    auto* browser = pane.findChild<KySupportBrowser*>();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(KyAppTest::waitFor([&] { return browser->geometry() == QRect(2, 2, 516, 356); }));
    int clicks = 0;
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [&clicks] { ++clicks; });
    const QString page = browser->toHtml();

    KyUrlRecorder recorder;
    const QString site = server.address();
    for (const QString& setting : {site, QString()}) {
        SCOPED_TRACE(setting.isEmpty() ? "no web site" : "web site set");
        kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("WebSite"), setting);
        const QStringList tutorials = kyCommandOpens("KyKAVTutorialsAction", recorder);
        const QStringList forums = kyCommandOpens("KyKAVForumsAction", recorder);
        EXPECT_EQ(tutorials.isEmpty(), setting.isEmpty()) << tutorials.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(forums.isEmpty(), setting.isEmpty()) << forums.join(QLatin1Char(' ')).toStdString();
        const auto below = [&](const char* path) {
            return setting.isEmpty() ? QStringList{} : QStringList{setting + QLatin1String(path)};
        };
        const struct
        {
            const char* title;
            QStringList opened;
        } links[] = {
            {"KAV Bug Database", below("/cgi-bin/ttcgi.exe?command=SoloSubmitScreen&databaseid=2")},
            {"KAV Web", below("")},
            {"KAV FAQ", below("/support/")},
            {"KAV Tutorials", tutorials},
            {"KAV Forums", forums},
            {"KAV Galleries", below("/galleries/")},
        };
        for (const auto& link : links) {
            recorder.opened.clear();
            ASSERT_TRUE(kyClickLink(browser, QLatin1String(link.title), clicks)) << link.title;
            QApplication::processEvents();
            EXPECT_EQ(recorder.opened, link.opened) << link.title;
            EXPECT_EQ(browser->toHtml(), page) << link.title;
        }
    }
    EXPECT_TRUE(server.requests().isEmpty());
}
