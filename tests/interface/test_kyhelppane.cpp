// The help pane in a core with an interface: its pages, where its links lead (web addresses go to
// a recorder standing in for the desktop's browser), the pages visited and the help collections.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kyurlrecorder.h"

#include "base/kyapp.h"
#include "interface/kyhelppane.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "interface/kystaticbrowser.h"
#include "interface/kywhatsthis.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

namespace {

QString kyDocs()
{
    return KyAppTest::home() + QStringLiteral("/docs");
}

// The title comes first in the body, so a test can tell which page is shown by how its plain text
// starts. The filler lines stand between the title and the anchor "part", so with 400 of them the
// anchor lies far below the visible part, and with 0 the page is short.
QByteArray kyPage(const char* title, int lines = 0)
{
    QByteArray page = QByteArray("<html><body><h1>") + title + "</h1>";
    for (int i = 0; i < lines; ++i)
        page += "<p>line</p>";
    return page + "<a name=\"part\"></a><p>part</p></body></html>";
}

// What a test body gets to work with. The pointers belong to the pane and are good just while the
// body runs, since the core is gone when kyRunHelpPane returns.
struct KyHelpPaneParts
{
    KyHelpPane* pane = nullptr;
    KyStaticBrowser* nav = nullptr;
    QTextBrowser* main = nullptr;
    QComboBox* source = nullptr;
    QPushButton* back = nullptr;
    QPushButton* forward = nullptr;

    QString mainPage() const { return main->source().toLocalFile(); }
    QStringList visited() const
    {
        // The entries come in the order of the combo box, which the tests expect to have the
        // newest page first.
        QStringList entries;
        for (int i = 0; i < source->count(); ++i)
            entries << source->itemText(i);
        return entries;
    }
};

// Runs body in a core with an interface whose documentation folder holds the pages of the tests.
void kyRunHelpPane(const std::function<void(KyHelpPaneParts&)>& body)
{
    const QString docs = kyDocs();
    // The pages are written before the core is created, as the pane loads its navigation and home
    // pages when it starts.
    for (const auto& [file, page] : std::initializer_list<std::pair<const char*, QByteArray>>{
             {"/KavStudio/nav.htm", kyPage("Navigation")},
             {"/KavStudio/home.htm", kyPage("Home")},
             {"/KavStudio/page2.htm", kyPage("Second", 400)},
             {"/KavStudio/page3.htm", kyPage("Third")},
             {"/Other/nav.htm", kyPage("Other navigation")},
             {"/Other/home.htm", kyPage("Other home")},
             {"/page.htm", kyPage("At the top")}})
        ASSERT_TRUE(KyTestHome::writeFile(docs + QLatin1String(file), page));
    // The second collection names its pages by absolute path, so opening it does not depend on the
    // folder of the page shown before.
    const QByteArray collections = "<KavStudioHelpMgr><HelpCollection Name=\"Other\"><NavigationPage Page=\"" +
                                   (docs + QStringLiteral("/Other/nav.htm")).toUtf8() + "\"/><HomePage Page=\"" +
                                   (docs + QStringLiteral("/Other/home.htm")).toUtf8() +
                                   "\"/></HelpCollection></KavStudioHelpMgr>";
    // The help file too has to be in the resources folder before the core is made, or the
    // collection "Other" would be unknown to the tests.
    ASSERT_TRUE(KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/helppane.ksh"), collections));
    // Set inside the lambda and checked at the end: if the core returned without calling it, none
    // of the checks in the body would run and the test would pass empty.
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&] {
        ran = true;
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        KyHelpPaneParts parts;
        // The pane manager is asked by class name, whereas the pane's object name is "Help".
        parts.pane = qobject_cast<KyHelpPane*>(window->getPaneMgr()->findPane("KyHelpPane"));
        ASSERT_NE(parts.pane, nullptr);
        // The parts are found by their object names, so renaming one in the pane stops these tests
        // at the assertion below. A failed ASSERT leaves just the lambda; the body is then not
        // called, but the core still shuts down normally.
        parts.nav = parts.pane->findChild<KyStaticBrowser*>(QStringLiteral("HelpNav"));
        parts.main = parts.pane->findChild<QTextBrowser*>(QStringLiteral("HelpMain"));
        parts.source = parts.pane->findChild<QComboBox*>(QStringLiteral("HelpSource"));
        parts.back = parts.pane->findChild<QPushButton*>(QStringLiteral("GoBack"));
        parts.forward = parts.pane->findChild<QPushButton*>(QStringLiteral("GoForward"));
        ASSERT_TRUE(parts.nav && parts.main && parts.source && parts.back && parts.forward);
        body(parts);
    }));
    EXPECT_TRUE(ran);
}

} // namespace

TEST(KyHelpPane, StartsOnTheNavigationAndHomePagesOfTheDocumentation)
{
    kyRunHelpPane([](KyHelpPaneParts& p) {
        EXPECT_EQ(p.pane->objectName(), QStringLiteral("Help"));
        EXPECT_TRUE(p.nav->toPlainText().startsWith(QLatin1String("Navigation")));
        // The navigation browser must not follow links by itself. The pane decides where each one
        // leads, and a browser that also followed them would open the target a second time.
        EXPECT_FALSE(p.nav->getAutoFollowLinks());
        EXPECT_EQ(p.mainPage(), kyDocs() + QStringLiteral("/KavStudio/home.htm"));
        EXPECT_TRUE(p.main->toPlainText().startsWith(QLatin1String("Home")));
        // The starting page already counts as visited, but a history of one page leaves both
        // buttons disabled.
        EXPECT_EQ(p.visited(), QStringList{kyDocs() + QStringLiteral("/KavStudio/home.htm")});
        EXPECT_FALSE(p.back->isEnabled());
        EXPECT_FALSE(p.forward->isEnabled());
        // The line below shows the target of the link under the pointer, on either side.
        auto* status = p.pane->findChild<QLabel*>(QStringLiteral("HelpStatus"));
        ASSERT_NE(status, nullptr);
        // The signal is emitted directly, as if the pointer were over a link; the label shows the
        // address as it stands in the link, not resolved to a file.
        emit p.main->highlighted(QUrl(QStringLiteral("page3.htm")));
        EXPECT_EQ(status->text(), QStringLiteral("page3.htm"));
        emit p.nav->highlighted(QUrl(QStringLiteral("http://www.example.test/")));
        EXPECT_EQ(status->text(), QStringLiteral("http://www.example.test/"));
    });
}

TEST(KyHelpPane, LinksOpenPagesOfTheDocumentationOrLeaveForTheBrowser)
{
    kyRunHelpPane([](KyHelpPaneParts& p) {
        KyUrlRecorder recorder;
        const QString docs = kyDocs();
        const QString home = docs + QStringLiteral("/KavStudio/home.htm");
        const QString second = docs + QStringLiteral("/KavStudio/page2.htm");
        const QString third = docs + QStringLiteral("/KavStudio/page3.htm");
        // The cases build on each other: each starts on the page and history the last one left.
        // page is what the main browser must show after the click, visited the combo box from
        // newest to oldest, and opened what must have gone to the desktop's browser. A missing
        // page changes none of the three. The last case shows that backslashes work as slashes in
        // a path from the root.
        const struct
        {
            const char* link;
            QString page;
            QStringList visited;
            QStringList opened;
        } cases[] = {
            // A web page leaves both browsers as they were.
            {"http://www.example.test/help/x.html", home, {home}, {QStringLiteral("http://www.example.test/help/x.html")}},
            {"file:/KavStudio/missing.htm", home, {home}, {}},
            // A path from the root of the documentation folder, with an anchor.
            {"file:/KavStudio/page2.htm#part", second, {second, home}, {}},
            // Relative to the navigation page's folder.
            {"page3.htm", third, {third, second, home}, {}},
            // A page visited before is chosen again, not added.
            {"file:/KavStudio/home.htm", home, {third, second, home}, {}},
            {"\\KavStudio\\page3.htm", third, {third, second, home}, {}},
        };
        for (const auto& c : cases) {
            // Cleared for each case, so an address from an earlier link cannot count for a later
            // one.
            recorder.opened.clear();
            emit p.nav->linkClicked(QLatin1String(c.link));
            EXPECT_EQ(p.mainPage(), c.page) << c.link;
            EXPECT_EQ(p.visited(), c.visited) << c.link;
            // The combo box has to select the current page even when that page was already listed
            // and no entry was added.
            EXPECT_EQ(p.source->currentText(), c.page) << c.link;
            EXPECT_EQ(recorder.opened, c.opened) << c.link;
            // The navigation page never changes by a click.
            EXPECT_TRUE(p.nav->toPlainText().startsWith(QLatin1String("Navigation"))) << c.link;
        }
        EXPECT_TRUE(p.back->isEnabled());
        EXPECT_FALSE(p.forward->isEnabled());
        // The buttons walk the full sequence of pages, not the combo box with its unique entries.
        // The clicks left home, page2, page3, home, page3, standing on the last. Back twice
        // therefore gives home and then page3, and forward twice returns to the end, where the
        // forward button goes off.
        p.back->click();
        EXPECT_EQ(p.mainPage(), home);
        p.back->click();
        EXPECT_EQ(p.mainPage(), third);
        // Forward walks the same history the other way, back to where the clicks left it.
        EXPECT_TRUE(p.forward->isEnabled());
        p.forward->click();
        EXPECT_EQ(p.mainPage(), home);
        p.forward->click();
        EXPECT_EQ(p.mainPage(), third);
        EXPECT_FALSE(p.forward->isEnabled());
        p.back->click();
        EXPECT_EQ(p.mainPage(), home);

        // A link of the main page scrolls the main page to its anchor.
        p.pane->openFile(second);
        // The layout has to be worked out first: until then the scroll bar has no range, and a
        // jump to the anchor could not move it.
        QApplication::processEvents();
        ASSERT_TRUE(p.main->isVisible());
        ASSERT_EQ(p.main->verticalScrollBar()->value(), 0);
        // A link that is just an anchor stays on the page shown. page2 is the page with 400 lines,
        // so reaching "part" has to move the scroll bar away from 0.
        emit p.main->anchorClicked(QUrl(QStringLiteral("#part")));
        EXPECT_EQ(p.mainPage(), second);
        EXPECT_GT(p.main->verticalScrollBar()->value(), 0);
    });
}

TEST(KyHelpPane, TheSplitterStartsAtItsTwoWidthsAndANavigationLinkScrollsTheNavigationToItsAnchor)
{
    kyRunHelpPane([](KyHelpPaneParts& p) {
        // A pane shown with room for exactly its two starting widths keeps them.
        KyHelpPane fresh;
        auto* splitter = fresh.findChild<QSplitter*>(QStringLiteral("HelpSplitter"));
        ASSERT_NE(splitter, nullptr);
        fresh.resize(800, 600);
        fresh.show();
        QApplication::processEvents();
        // The pane is first shown at any width to measure what surrounds the splitter. Adding that
        // and the handle to 150 + 400 gives the splitter exactly the room for its two parts;
        // sizes() does not count the handle, so it must report 150 and 400.
        const int extra = fresh.width() - splitter->width();
        fresh.resize(150 + 400 + splitter->handleWidth() + extra, 600);
        QApplication::processEvents();
        EXPECT_EQ(splitter->sizes(), (QList<int>{150, 400}));

        const QString docs = kyDocs();
        p.pane->openFile(docs + QStringLiteral("/KavStudio/home.htm"));
        // A navigation page long enough to scroll, with the anchor "part" at its end.
        p.nav->setText(QString::fromUtf8(kyPage("Navigation", 400)), docs + QStringLiteral("/KavStudio"));
        QApplication::processEvents();
        ASSERT_TRUE(p.nav->isVisible());
        ASSERT_EQ(p.nav->verticalScrollBar()->value(), 0);
        // One link does two things: the main browser opens page3, and the navigation browser that
        // sent the link scrolls to the same anchor in its own text. The checks below cover both,
        // and that the navigation keeps its page.
        emit p.nav->linkClicked(QStringLiteral("file:/KavStudio/page3.htm#part"));
        EXPECT_EQ(p.mainPage(), docs + QStringLiteral("/KavStudio/page3.htm"));
        EXPECT_GT(p.nav->verticalScrollBar()->value(), 0) << "the sender went to its anchor";
        EXPECT_TRUE(p.nav->toPlainText().startsWith(QLatin1String("Navigation")));
    });
}

TEST(KyHelpPane, CollectionsAndWhatsThisLinksBringThePaneUp)
{
    kyRunHelpPane([](KyHelpPaneParts& p) {
        const QString docs = kyDocs();
        ASSERT_FALSE(p.pane->isVisible());
        // An unknown collection must neither show the pane nor change the page in it.
        p.pane->openCollection(QStringLiteral("Nothing"));
        EXPECT_FALSE(p.pane->isVisible());
        EXPECT_EQ(p.mainPage(), docs + QStringLiteral("/KavStudio/home.htm"));

        p.pane->openCollection(QStringLiteral("Other"));
        EXPECT_TRUE(p.pane->isVisible());
        EXPECT_TRUE(p.nav->toPlainText().startsWith(QLatin1String("Other navigation")));
        EXPECT_EQ(p.mainPage(), docs + QStringLiteral("/Other/home.htm"));

        // The pane is hidden again so that its being visible after the next link is the link's
        // doing.
        kyApp->getInterface()->getPaneMgr()->hidePane(p.pane);
        ASSERT_FALSE(p.pane->isVisible());
        QWidget holder;
        // The what's-this object is a child of holder and is deleted with it at the end of the
        // body.
        auto* help = new KyWhatsThis(&holder, QStringLiteral("<a href=\"KavStudio/page3.htm\">more</a>"));
        // The path is taken from the documentation folder, not from the page on show: the
        // collection "Other" is open at this point, and the link still leads to
        // KavStudio/page3.htm.
        EXPECT_TRUE(help->clicked(QStringLiteral("KavStudio/page3.htm")));
        EXPECT_TRUE(p.pane->isVisible());
        EXPECT_EQ(p.mainPage(), docs + QStringLiteral("/KavStudio/page3.htm"));
        // A page at the top of the documentation folder.
        kyApp->getInterface()->getPaneMgr()->hidePane(p.pane);
        ASSERT_FALSE(p.pane->isVisible());
        EXPECT_TRUE(help->clicked(QStringLiteral("page.htm")));
        EXPECT_TRUE(p.pane->isVisible());
        EXPECT_EQ(p.mainPage(), docs + QStringLiteral("/page.htm"));
        EXPECT_TRUE(p.main->toPlainText().startsWith(QLatin1String("At the top")));
    });
}

TEST(KyStaticBrowser, StaysOnItsTextAndFollowsLinksOnlyWhenAskedTo)
{
    // The pane's parts are not used here; the call provides a running core and the documentation
    // folder.
    kyRunHelpPane([](KyHelpPaneParts&) {
        KyUrlRecorder recorder;
        const QString docs = kyDocs();
        KyStaticBrowser browser(nullptr, "Follower", true);
        EXPECT_EQ(browser.objectName(), QStringLiteral("Follower"));
        const QString text = QStringLiteral("<p><a href=\"http://www.example.test/a\">a</a></p>");
        browser.setText(text, docs);
        QStringList announced;
        // Every click is announced through linkClicked, whether or not the browser follows it. The
        // list collects the announcements, so the case with following switched off can show that
        // the link is still reported.
        QObject::connect(&browser, &KyStaticBrowser::linkClicked, &browser,
                         [&announced](const QString& link) { announced << link; });
        // The second link begins with a slash and has no scheme. The browser puts its context, the
        // documentation folder, in front and opens the result as a file address. With following
        // switched off nothing may be opened.
        const struct
        {
            const char* link;
            bool follow;
            QStringList opened;
        } cases[] = {
            {"http://www.example.test/a", true, {QStringLiteral("http://www.example.test/a")}},
            // A link from the root goes after the context it was shown with.
            {"/KavStudio/home.htm", true, {QUrl::fromLocalFile(docs + QStringLiteral("/KavStudio/home.htm")).toString()}},
            {"http://www.example.test/a", false, {}},
        };
        for (const auto& c : cases) {
            recorder.opened.clear();
            announced.clear();
            browser.setAutoFollowLinks(c.follow);
            emit browser.anchorClicked(QUrl(QLatin1String(c.link)));
            EXPECT_EQ(announced, QStringList{QLatin1String(c.link)});
            EXPECT_EQ(recorder.opened, c.opened) << c.link;
            EXPECT_EQ(browser.getText(), text);
            EXPECT_EQ(browser.getContext(), docs);
            // An empty source shows that the browser never loaded the target: following a link
            // hands the address on, while the text and context given to setText stay.
            EXPECT_TRUE(browser.source().isEmpty());
        }
    });
}

