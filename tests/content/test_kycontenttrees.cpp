// The content manager's folder trees: one root per mapped directory, walked by its refresh and
// kept in step with the disk by its timer.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Makes a folder below the test home and returns its full path. mkpath creates missing parents and
// accepts a folder that is already there, so nested names and repeated calls both work.
QString treeFolder(const QString& name)
{
    const QString path = KyAppTest::home() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

// Collects the names by following the folder's chain of files from the first to the null that ends
// it, in the order in which the folder keeps them. An empty list and a null first file come to the
// same thing.
QStringList listedFiles(KyContentFolder* folder)
{
    QStringList names;
    for (KyContentFile* file = folder->getFirstFile(); file; file = file->getNext())
        names << file->getName();
    return names;
}

// A manager with one content, one Poser and one import directory, and nothing else mapped.
KyContentMgr* mapped(KyAppTestCore& core)
{
    KyContentMgr* content = core->getContentMgr();
    // The lists are emptied first so that index 0 of each kind is the directory added below,
    // whatever the settings had mapped.
    content->removeAllContentDirectories();
    content->removeAllPoserDirectories();
    content->removeAllImportDirectories();
    content->addContentDirectory(treeFolder(QStringLiteral("library")));
    content->addPoserDirectory(treeFolder(QStringLiteral("poser")));
    content->addImportDirectory(treeFolder(QStringLiteral("import")));
    return content;
}

} // namespace

// Checks the type, path and parent of the three roots, the search for the root that holds a path,
// and the signals and lifetime that go with mapping and unmapping.
TEST(KyContentTrees, EveryMappedDirectoryIsTheRootOfATreeOfItsKind)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyContentMgr* content = mapped(core);
    struct Case
    {
        KyContentFolder* root;
        const char* name;
        KyContentFolder::FolderType type;
    };
    const Case cases[] = {
        {content->getContentDirectory(0), "library", KyContentFolder::NATIVE_TYPE},
        {content->getPoserDirectory(0), "poser", KyContentFolder::POSER_TYPE},
        {content->getImportDirectory(0), "import", KyContentFolder::IMPORT_TYPE},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.root, nullptr) << c.name;
        EXPECT_EQ(c.root->getFullPath(), KyAppTest::home() + QLatin1Char('/') + QLatin1String(c.name));
        EXPECT_EQ(c.root->getFolderType(), c.type) << c.name;
        EXPECT_EQ(c.root->getParent(), nullptr) << c.name;
        // Mapping a directory does not read it; its folders wait for loadFolders.
        EXPECT_FALSE(c.root->foldersAreLoaded()) << c.name;
    }
    // The flag decides whether import directories take part in the search. The same path has no
    // root with false and the import root with true.
    EXPECT_EQ(content->findBaseDirectory(KyAppTest::home() + QStringLiteral("/import/a.ksi"), false), nullptr);
    EXPECT_EQ(content->findBaseDirectory(KyAppTest::home() + QStringLiteral("/import/a.ksi"), true),
              content->getImportDirectory(0));
    {
        // Both calls answer null and leave a warning, and the list compares the warnings in the
        // order of the calls.
        KyMessageCatcher catcher;
        EXPECT_EQ(content->getPoserDirectory(1), nullptr);
        EXPECT_EQ(content->findBaseDirectory(QString(), true), nullptr);
        EXPECT_EQ(catcher.warnings(),
                  (QStringList{QStringLiteral("Content directory index out of range in KyContentMgr::getPoserDirectory()"),
                               QStringLiteral("Empty path passed to KyContentMgr::findBaseDirectory()")}));
    }

    // Mapping and unmapping change the trees; mapping a name again changes nothing.
    QSignalSpy trees(content, &KyContentMgr::folderTreeChanged);
    // The trailing slash does not make it another directory, so nothing is added and no signal
    // goes out.
    content->addContentDirectory(KyAppTest::home() + QStringLiteral("/library/"));
    EXPECT_EQ(trees.count(), 0);
    // A QPointer turns null when its object is destroyed, so it can watch the tree without keeping
    // it alive.
    QPointer<KyContentFolder> dropped(content->getPoserDirectory(0));
    treeFolder(QStringLiteral("poser/runtime/libraries/pose"));
    dropped->loadFolders();
    ASSERT_NE(dropped->getFirstFolder(), nullptr);
    EXPECT_TRUE(content->removePoserDirectory(KyAppTest::home() + QStringLiteral("/poser")));
    EXPECT_EQ(trees.count(), 1);
    // Nothing else held the tree, so it is gone with its loaded folders.
    EXPECT_TRUE(dropped.isNull());
    // The first call removes one directory and signals. The second finds the list empty and stays
    // silent, so the count goes from 1 to 2 and not to 3.
    content->removeAllImportDirectories();
    content->removeAllImportDirectories();
    EXPECT_EQ(trees.count(), 2);
}

// Separates the two kinds of news a refresh brings: files that came reach the folders through
// fileListChanged, while folders that came reach the manager through a single folderTreeChanged.
TEST(KyContentTrees, RefreshWalksEveryLoadedFolderAndTellsOnceWhenATreeChanged)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyContentMgr* content = mapped(core);
    const QString library = KyAppTest::home() + QStringLiteral("/library");
    treeFolder(QStringLiteral("library/people"));
    KyContentFolder* root = content->getContentDirectory(0);
    // The refresh compares the disk with what is loaded, so both levels are loaded before anything
    // is added.
    root->loadFolders();
    root->loadFiles();
    KyContentFolder* people = root->getFirstFolder();
    ASSERT_NE(people, nullptr);
    people->loadFolders();
    people->loadFiles();
    QSignalSpy trees(content, &KyContentMgr::folderTreeChanged);
    QSignalSpy rootFiles(root, &KyContentFolder::fileListChanged);
    QSignalSpy peopleFiles(people, &KyContentFolder::fileListChanged);

    content->refresh(false);
    EXPECT_EQ(trees.count(), 0);
    EXPECT_EQ(rootFiles.count(), 0);

    // A new file changes its folder's list; the folder tree itself stays as it was.
    ASSERT_TRUE(KyTestHome::writeFile(library + QStringLiteral("/people/walker.kav"), "scene"));
    content->refresh(true);
    EXPECT_EQ(listedFiles(people), QStringList{QStringLiteral("walker.kav")});
    EXPECT_EQ(peopleFiles.count(), 1);
    // The root's list signals as well, although the new file lies in people; the unchanged refresh
    // with false before it had given no signal.
    EXPECT_EQ(rootFiles.count(), 1);
    EXPECT_EQ(trees.count(), 0);

    // New folders at two levels of two trees: one signal.
    treeFolder(QStringLiteral("library/animals"));
    treeFolder(QStringLiteral("library/people/kids"));
    // Loaded while the directory is still empty, so that models counts as a change at the next
    // refresh.
    content->getImportDirectory(0)->loadFolders();
    treeFolder(QStringLiteral("import/models"));
    content->refresh(false);
    EXPECT_EQ(trees.count(), 1);
    // Asked for again after the refresh, so the walk follows the tree that the manager holds now.
    root = content->getContentDirectory(0);
    QStringList names;
    for (KyContentFolder* at = root->getFirstFolder(); at; at = at->getNext())
        names << at->getFolderName();
    // animals was made after people and still comes first: new folders are sorted in and not
    // appended.
    EXPECT_EQ(names, (QStringList{QStringLiteral("animals"), QStringLiteral("people")}));
    ASSERT_NE(content->getImportDirectory(0)->getFirstFolder(), nullptr);
    EXPECT_EQ(content->getImportDirectory(0)->getFirstFolder()->getFolderName(), QStringLiteral("models"));

    content->refresh(true);
    EXPECT_EQ(trees.count(), 1);
}

// Needs a running event loop, since the check hangs on a timer. First a file is found without any
// call to refresh, then the switch is turned off and a second file must go unnoticed.
TEST(KyContentTrees, TheTimerRefreshesWhatChangedOnDiskWhileAutoRefreshIsOn)
{
    KyAppTestCore core({}, false, false);
    bool ran = false;
    // The body runs inside the application's loop. The ran flag is there because a body that was
    // never called would otherwise pass with no checks made.
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyContentMgr* content = mapped(core);
        EXPECT_TRUE(content->isAutoRefreshOn());
        KyContentFolder* root = content->getContentDirectory(0);
        // Takes the empty directory as the known state, against which later.kav is a change.
        root->loadFiles();
        QSignalSpy files(root, &KyContentFolder::fileListChanged);
        ASSERT_TRUE(KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/library/later.kav"), "scene"));
        // The check runs every ten seconds.
        const QDeadlineTimer deadline(15000);
        // wait returns as soon as the signal comes, so the loop ends early in the good case, and
        // 15 seconds leave room for one full period of ten.
        while (files.isEmpty() && !deadline.hasExpired())
            files.wait(500);
        EXPECT_EQ(files.count(), 1);
        EXPECT_EQ(listedFiles(root), QStringList{QStringLiteral("later.kav")});

        QSignalSpy switched(content, &KyContentMgr::autoRefreshChanged);
        content->setAutoRefreshOn(false);
        // Setting the same value twice gives one signal.
        content->setAutoRefreshOn(false);
        ASSERT_EQ(switched.count(), 1);
        EXPECT_FALSE(switched.first().first().toBool());
        // The fallback is true, so reading false proves that the switch was stored.
        EXPECT_FALSE(kyApp->getAppSettingsMgr()->getBoolValue(QStringLiteral("ContentRefresh"), true));
        // A check twenty times a second from here: a short look spans twenty of its periods, and a
        // timer left running after the switch would take the new interval and refresh.
        content->setRefreshInterval(50);
        ASSERT_TRUE(KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/library/never.kav"), "scene"));
        // Here the wait is expected to run its full second: at 50 milliseconds a period, that is
        // the time of 20 checks.
        files.wait(1000);
        EXPECT_EQ(files.count(), 1);
    }));
    EXPECT_TRUE(ran);
}

// The setting is written before the application is built, so it is there when the manager starts.
// Turning the switch on afterwards stores it again.
TEST(KyContentTrees, TheStoredSwitchDecidesWhetherTheTimerRuns)
{
    KyAppTest::writeSettings({QStringLiteral("ContentRefresh=false")});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_FALSE(core->getContentMgr()->isAutoRefreshOn());
    QSignalSpy switched(core->getContentMgr(), &KyContentMgr::autoRefreshChanged);
    core->getContentMgr()->setAutoRefreshOn(true);
    EXPECT_EQ(switched.count(), 1);
    // With false as the fallback, true can come from nothing but the stored value.
    EXPECT_TRUE(core->getAppSettingsMgr()->getBoolValue(QStringLiteral("ContentRefresh"), false));
}

namespace {

// Counts the change check's ticks and holds back its refresh events while holding is set.
class KyRefreshEventTrap : public QObject
{
public:
    int ticks = 0;
    // Counts every refresh event that reaches the filter, held back or let through, including one
    // that a test sends itself.
    int refreshes = 0;
    bool holding = true;

protected:
    // Sees the manager's events before the manager does. Returning true swallows an event; timer
    // events are counted and passed on, so the check on the disk still runs at each tick.
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++ticks;
        // The type number of the manager's refresh event. Timer events count as ticks and these as
        // the result of a tick that found a change.
        if (event->type() == QEvent::Type(1001)) {
            ++refreshes;
            return holding;
        }
        return QObject::eventFilter(receiver, event);
    }
};

} // namespace

// The timer's check posts an event and the event does the refresh. Holding the event back shows
// that further ticks do not pile up more of them while the first is unhandled.
TEST(KyContentTrees, OneRefreshEventIsPendingAtATimeAndAnUnchangedDiskPostsNone)
{
    KyAppTestCore core({}, false, false);
    bool ran = false;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyContentMgr* content = mapped(core);
        KyContentFolder* root = content->getContentDirectory(0);
        root->loadFolders();
        KyRefreshEventTrap trap;
        content->installEventFilter(&trap);
        // Five milliseconds make ten ticks a matter of moments instead of minutes.
        content->setRefreshInterval(5);
        QSignalSpy trees(content, &KyContentMgr::folderTreeChanged);
        // Nothing changed: ticks post nothing.
        ASSERT_TRUE(KyAppTest::waitFor([&] { return trap.ticks >= 5; }));
        EXPECT_EQ(trap.refreshes, 0);

        treeFolder(QStringLiteral("library/added"));
        ASSERT_TRUE(KyAppTest::waitFor([&] { return trap.refreshes >= 1; }));
        // Counting on from here gives the check ten more chances to post a second event for the
        // same new folder.
        const int seen = trap.ticks;
        ASSERT_TRUE(KyAppTest::waitFor([&] { return trap.ticks >= seen + 10; }));
        // Held back, so still pending: no tick posted a second one.
        EXPECT_EQ(trap.refreshes, 1);
        EXPECT_EQ(trees.count(), 0);

        // Handled now; the tree changes once and the next ticks find nothing.
        trap.holding = false;
        // The posted event was swallowed by the filter, so the manager has not handled it and
        // still counts it as pending. An event of the same type, sent directly, takes its place;
        // sendEvent returns after the refresh is done.
        QEvent refresh(QEvent::Type(1001));
        QCoreApplication::sendEvent(content, &refresh);
        EXPECT_EQ(trees.count(), 1);
        const int handled = trap.ticks;
        ASSERT_TRUE(KyAppTest::waitFor([&] { return trap.ticks >= handled + 10; }));
        // One event was held back and one was sent by the test. The ten ticks after the refresh
        // added none, so the manager again has the state of the disk.
        EXPECT_EQ(trap.refreshes, 2);
        EXPECT_EQ(trees.count(), 1);
        content->removeEventFilter(&trap);
    }));
    EXPECT_TRUE(ran);
}
