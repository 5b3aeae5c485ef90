// The content browser: its history of folders (only those the user chose), the one rebuild per
// turn of the event loop, and the switch between the folder views and the category view.
#include "kyapptestcore.h"
#include "kycontentviewtest.h"
#include "kymessagecatcher.h"

#include "base/kyapp.h"
#include "content/kycategoryview.h"
#include "content/kycontentbrowser.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyfolderlistbox.h"
#include "content/kyscrolldirview.h"
#include "content/kytreedirview.h"
#include "interface/kyprivaterefreshevent.h"

#include <QtCore/QDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

namespace {

// Counts the refresh events that reach an object.
class KyRefreshCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Adds one for a refresh event and nothing for other types. Returning false lets the event
        // go on to the browser, which still has to do its rebuild.
        count += event->type() == QEvent::Type(KyPrivateRefreshEvent::Type);
        return false;
    }
};

// Numbers are padded to two digits, as in "f07", so that sorting by name gives the numeric order
// the row clicks rely on. The last mkpath covers a library without sub-folders.
QString kyBrowserLibrary(const QString& name, int folders)
{
    const QString root = KyAppTest::home() + QLatin1Char('/') + name;
    for (int i = 0; i < folders; ++i)
        QDir().mkpath(root + QStringLiteral("/f%1").arg(i, 2, 10, QLatin1Char('0')));
    QDir().mkpath(root);
    return root;
}

// Makes the given root the only library. The manager is fetched inside the run because the
// application object belongs to the core started there, and the browser is destroyed before the
// view database is cleaned up.
void kyRunBrowser(const QString& root, const std::function<void(KyContentBrowser&, KyContentMgr*)>& body)
{
    kyRunViews([&](KyViewDb&) {
        KyContentMgr* mgr = kyApp->getContentMgr();
        mgr->removeAllContentDirectories();
        mgr->removeAllImportDirectories();
        mgr->removeAllPoserDirectories();
        mgr->addContentDirectory(root);
        KyContentBrowser browser(nullptr, "Browser");
        browser.resize(400, 300);
        browser.show();
        body(browser, mgr);
    });
}

// Joined into one std::string so that gtest prints a mismatch as readable paths.
std::string kyJoined(const QStringList& paths)
{
    return paths.join(QLatin1Char(' ')).toStdString();
}

// Must build names exactly as kyBrowserLibrary does, or the browser is sent to folders that are
// not on disk.
QString kyFolderPath(const QString& root, int i)
{
    return root + QStringLiteral("/f%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

TEST(KyContentBrowser, TheHistoryKeepsTwentyFoldersAndDropsTheForwardOnesOnAVisit)
{
    const QString root = kyBrowserLibrary(QStringLiteral("history"), 21);
    kyRunBrowser(root, [&](KyContentBrowser& browser, KyContentMgr*) {
        EXPECT_EQ(browser.viewType(), FolderTreeViewType);
        // An empty history has no current entry, hence -1.
        EXPECT_EQ(browser.historyIndex(), -1);
        // Visits f00 to f20, one more than the history holds. The oldest, f00, drops out, which
        // leaves f01 to f20 with the index on the last, 19.
        for (int i = 0; i < 21; ++i)
            browser.setCurrentFolder(kyFolderPath(root, i));
        QStringList expected;
        for (int i = 1; i < 21; ++i)
            expected << kyFolderPath(root, i);
        EXPECT_EQ(browser.history().join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(browser.historyIndex(), 19);

        // Going back selects again and records nothing.
        QSignalSpy selected(&browser, &KyContentBrowser::folderSelected);
        browser.goBack();
        browser.goBack();
        ASSERT_EQ(selected.size(), 2);
        // Two steps back lead from index 19 to 17. The list begins at f01, so index 17 is f18.
        EXPECT_EQ(selected.at(1).at(0).value<KyContentFolder*>()->getFullPath(), kyFolderPath(root, 18));
        EXPECT_EQ(browser.history().join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(browser.historyIndex(), 17);
        browser.goForward();
        EXPECT_EQ(browser.historyIndex(), 18);
        // Back to index 17, so that two entries, f19 and f20, lie ahead of the next visit.
        browser.goBack();

        // A visit from there drops the two entries ahead of it.
        QString windows = kyFolderPath(root, 0) + QLatin1Char('/');
        // The path gets backslashes and a trailing separator; the history must still record it in
        // the plain form.
        windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
        browser.setCurrentFolder(windows);
        // Entries 0 to 17 stay and f00 is appended, which gives 19 entries and index 18.
        expected = expected.mid(0, 18);
        expected << kyFolderPath(root, 0);
        EXPECT_EQ(browser.history().join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(browser.historyIndex(), 18);
        // The new visit is the last entry, so there is nothing to go forward to and the index
        // stays.
        browser.goForward();
        EXPECT_EQ(browser.historyIndex(), 18);

        // A folder that is not on disk changes nothing.
        browser.setCurrentFolder(root + QStringLiteral("/missing"));
        EXPECT_EQ(browser.history().join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());

        // Has to exist before the call, so that it sees the warning.
        KyMessageCatcher catcher;
        const int before = int(selected.size());
        // Called by name through the meta-object. A null folder gives a warning and returns
        // without a signal or a history entry.
        ASSERT_TRUE(QMetaObject::invokeMethod(&browser, "changeDir", Q_ARG(KyContentFolder*, nullptr)));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL folder pointer passed to KyContentBrowser::changeDir()")));
        EXPECT_EQ(selected.size(), before);
        EXPECT_EQ(browser.history().join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    });
}

TEST(KyContentBrowser, ABurstOfTreeChangesGivesOneRebuild)
{
    const QString root = kyBrowserLibrary(QStringLiteral("burst"), 2);
    kyRunBrowser(root, [&](KyContentBrowser& browser, KyContentMgr* mgr) {
        browser.setCurrentFolder(kyFolderPath(root, 1));
        KyRefreshCounter counter;
        browser.installEventFilter(&counter);
        emit mgr->folderTreeChanged();
        emit mgr->folderTreeChanged();
        emit mgr->folderTreeChanged();
        // The three signals have only queued work so far; the rebuild waits for the event loop.
        EXPECT_EQ(counter.count, 0);
        // Created after the burst, so the one signal expected below comes from the rebuild.
        QSignalSpy selected(&browser, &KyContentBrowser::folderSelected);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 1);
        // The rebuilt tree shows the current entry again.
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.at(0).at(0).value<KyContentFolder*>()->getFullPath(), kyFolderPath(root, 1));
        // Showing the current folder again after a rebuild is not a visit, so the history keeps
        // its single entry.
        EXPECT_EQ(browser.history().size(), 1);
        // A later change must queue a refresh of its own: handling the first one has to end the
        // merging, or the browser would stop following the tree. The counter is not reset, hence 2
        // in all.
        emit mgr->folderTreeChanged();
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.count, 2);
    });
}

TEST(KyContentBrowser, ViewTypesShowOneViewAndTheCategoriesSearchTheDatabase)
{
    const QString root = kyBrowserLibrary(QStringLiteral("types"), 2);
    kyRunBrowser(root, [&](KyContentBrowser& browser, KyContentMgr* mgr) {
        browser.setCurrentFolder(kyFolderPath(root, 1));
        QSignalSpy selected(&browser, &KyContentBrowser::folderSelected);
        // Each case starts from the view the one before left, with f01 as the current folder. The
        // last number is how many folderSelected signals the switch gives; the category view gives
        // none, as it shows no folders.
        const struct
        {
            KyContentManagerViewType type;
            QWidget* shown;
            bool database;
            int reselected;
        } cases[] = {
            // The list selects each column on the way down: the root, then the folder.
            {FolderListViewType, browser.listView(), false, 2},
            {CategoryViewType, browser.categoryView(), true, 0},
            {FolderTreeViewType, browser.treeView(), false, 1},
            {FolderListViewType, browser.listView(), false, 2},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(int(k.type));
            selected.clear();
            browser.setViewType(k.type);
            EXPECT_EQ(browser.viewType(), k.type);
            for (QWidget* view : {static_cast<QWidget*>(browser.listView()), static_cast<QWidget*>(browser.treeView()),
                                  static_cast<QWidget*>(browser.categoryView())}) {
                // Asks about visibility relative to the browser, so the answer does not depend on
                // the browser's own window. The comparison checks that the chosen view shows and
                // that the other two are hidden.
                EXPECT_EQ(view->isVisibleTo(&browser), view == k.shown);
            }
            EXPECT_EQ(k.shown->geometry(), browser.rect());
            // Only the category view searches the database, and going back to a folder view must
            // switch that off again.
            EXPECT_EQ(mgr->usingDatabaseSearch(), k.database);
            ASSERT_EQ(selected.size(), k.reselected);
            // Guards last(), which must not be called on an empty list.
            if (k.reselected)
                EXPECT_EQ(selected.last().at(0).value<KyContentFolder*>()->getFullPath(), kyFolderPath(root, 1));
            // Switching views reselects the folder but is no choice by the user, so nothing is
            // recorded.
            EXPECT_EQ(browser.history().size(), 1);
        }
        // The slot without a type shows the categories.
        ASSERT_TRUE(QMetaObject::invokeMethod(&browser, "setViewType"));
        EXPECT_EQ(browser.viewType(), CategoryViewType);
    });
}

// The folders the user goes to, by a click in a column or by a path handed to the browser (the
// library's favourites, its own folder requests), are the history; the columns the list selects on
// its way down to a folder are not. Back then goes where the user was.
TEST(KyContentBrowser, OnlyFoldersTheUserChoseAreRecordedAndBackGoesToTheLastOne)
{
    const QString root = kyBrowserLibrary(QStringLiteral("siblings"), 3);
    kyRunBrowser(root, [&](KyContentBrowser& browser, KyContentMgr*) {
        const QString a = kyFolderPath(root, 0), b = kyFolderPath(root, 1), c = kyFolderPath(root, 2);
        for (KyContentManagerViewType type : {FolderListViewType, FolderTreeViewType}) {
            SCOPED_TRACE(int(type));
            browser.setViewType(type);
            QCoreApplication::processEvents();
            // The history carries on from one view type to the next, so each round compares only
            // what was added after this point.
            const qsizetype start = browser.history().size();
            browser.setCurrentFolder(a);
            browser.setCurrentFolder(b);
            EXPECT_EQ(kyJoined(browser.history().mid(start)), kyJoined({a, b}));
            QSignalSpy selected(&browser, &KyContentBrowser::folderSelected);
            browser.goBack();
            // The list view signals for each column on its way down, so the number is left open
            // and the last signal is the one that counts.
            ASSERT_FALSE(selected.isEmpty());
            EXPECT_EQ(selected.last().at(0).value<KyContentFolder*>()->getFullPath(), a) << "back from b goes to a";
            EXPECT_EQ(kyJoined(browser.history().mid(start)), kyJoined({a, b}));
            // Returns to the newest entry. Otherwise the next round's first visit would drop b
            // from the history and the start position would be off by one.
            browser.goForward();
            EXPECT_EQ(selected.last().at(0).value<KyContentFolder*>()->getFullPath(), b);
        }

        // Clicks in the list's columns: the root, then a, then its sibling c.
        browser.setViewType(FolderListViewType);
        QCoreApplication::processEvents();
        KyScrollDirView* list = browser.listView();
        const auto click = [&](int column, int row) {
            QListWidget* box = list->box(column);
            // A fatal assertion inside the lambda leaves only the lambda; the test goes on and
            // then fails at the history comparison.
            ASSERT_NE(box, nullptr);
            ASSERT_LT(row, box->count());
            // Item rectangles are in viewport coordinates, so the click goes to the viewport and
            // not to the list widget.
            QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(row)).center());
            QCoreApplication::processEvents();
        };
        const qsizetype start = browser.history().size();
        // Column 0 holds the root. Opening it fills column 1 with f00, f01 and f02, so rows 0 and
        // 2 there are a and c.
        click(0, 0);
        click(1, 0);
        click(1, 2);
        // Choosing the sibling c passes through the root again on the way down, but the root is
        // not recorded a second time.
        EXPECT_EQ(kyJoined(browser.history().mid(start)), kyJoined({root, a, c}));
        QSignalSpy selected(&browser, &KyContentBrowser::folderSelected);
        browser.goBack();
        ASSERT_FALSE(selected.isEmpty());
        // Back from c leads to a, the folder chosen before it, and not to the root that the list
        // selects on the way.
        EXPECT_EQ(selected.last().at(0).value<KyContentFolder*>()->getFullPath(), a);
    });
}
