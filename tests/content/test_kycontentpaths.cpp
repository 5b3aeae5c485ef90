// The content manager's portable paths, its start and stop through the settings file (read back by
// python3's configparser), and opening files by their kind.
#include "kyapptestcore.h"
#include "kycontenttestimporter.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kyopenfileevent.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "elements/kyscene.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds the path under the test home and creates missing parents too, so "t/Content/People" also
// brings "t/Content" into being. A folder that already exists is no error for mkpath. The returned
// path has no trailing slash, so callers append "/name" themselves.
QString made(const QString& name)
{
    const QString path = KyAppTest::home() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

// Only "<t>/Content" as a content directory and "<t>/Poser" as a Poser directory.
KyContentMgr* mappedPaths(KyAppTestCore& core, QString& t)
{
    t = made(QStringLiteral("t"));
    made(QStringLiteral("t/Content/People"));
    made(QStringLiteral("t/Poser"));
    KyContentMgr* content = core->getContentMgr();
    // A started core can already hold folders of its own, such as the home's "content" folder. All
    // three lists are emptied so that index 0 and the counts in the tests refer only to what is
    // added here.
    content->removeAllContentDirectories();
    content->removeAllPoserDirectories();
    content->removeAllImportDirectories();
    content->addContentDirectory(t + QStringLiteral("/Content"));
    content->addPoserDirectory(t + QStringLiteral("/Poser"));
    return content;
}

// Keeps the settings lines that contain the given part and cuts each one after its first slash. A
// line "X/ContentDir0=/t/c1" becomes "ContentDir0=/t/c1", because slashes in the value come later
// and survive. A line without a slash stays whole, since indexOf gives -1 and the cut then starts
// at 0.
QStringList storedLines(const QString& part)
{
    QStringList lines;
    for (const QString& line : KyAppTest::readSettingsWithPython()) {
        if (line.contains(part))
            lines << line.mid(line.indexOf(QLatin1Char('/')) + 1);
    }
    return lines;
}

// Gives each test its own core, because gtest builds a new fixture object for every test. The
// start sits in SetUp rather than a constructor, as ASSERT_TRUE returns from the function, and its
// failure there keeps the test body from running.
class KyContentPathsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }
    KyAppTestCore core;
};

} // namespace

// Spellings that differ only in slash direction or a trailing separator count as the same
// directory, while a difference in letter case makes another one.
TEST_F(KyContentPathsTest, ADirectoryIsMappedOncePerExactName)
{
    QString t;
    KyContentMgr* content = mappedPaths(core, t);
    // The spies are attached after mappedPaths, so the signals of that setup are not counted and
    // both start at zero.
    QSignalSpy list(content, &KyContentMgr::contentDirectoryListChanged);
    QSignalSpy trees(content, &KyContentMgr::folderTreeChanged);
    content->addContentDirectory(t + QStringLiteral("/Content/"));
    content->addContentDirectory(QString(t + QStringLiteral("/Content\\")));
    // Turns every slash of the whole path round, not just the last one. The replace works on the
    // string in place, which is why it needs a named variable instead of a temporary expression.
    QString backslashed = t + QStringLiteral("/Content");
    content->addContentDirectory(backslashed.replace(QLatin1Char('/'), QLatin1Char('\\')));
    EXPECT_EQ(content->getNumContentDirectories(), 1);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(trees.count(), 0);
    // Only the case of one letter differs from "/Content", yet it becomes a second entry. Each
    // signal has fired once by now, which also shows that the three refused spellings above
    // emitted nothing.
    content->addContentDirectory(t + QStringLiteral("/content"));
    EXPECT_EQ(content->getNumContentDirectories(), 2);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(trees.count(), 1);
}

// A match strips the root but keeps the slash after it, and a path that matches no root comes back
// unchanged rather than empty.
TEST_F(KyContentPathsTest, RelativePathsNeedTheRootExactlyAndASlashAfterIt)
{
    QString t;
    KyContentMgr* content = mappedPaths(core, t);
    struct Case
    {
        QString absolute;
        // Passed on as the second argument of getRelativePath. With true, the Poser directory also
        // counts as a root; with false, only the content directory does.
        bool useImport;
        QString relative;
    };
    // "/ContentExtra/a.cr2" begins with the same letters as "/Content", but the next character is
    // "E" and not a slash, so nothing is stripped. The bare root "/Content" has no slash after it
    // either and stays whole. The Poser path appears twice to show that the flag alone decides its
    // result.
    const Case cases[] = {
        {t + QStringLiteral("/Content/People/a.cr2"), false, QStringLiteral("/People/a.cr2")},
        {t + QStringLiteral("/CONTENT/People/a.cr2"), false, t + QStringLiteral("/CONTENT/People/a.cr2")},
        {t + QStringLiteral("/ContentExtra/a.cr2"), false, t + QStringLiteral("/ContentExtra/a.cr2")},
        {t + QStringLiteral("/Poser/runtime/a.cr2"), false, t + QStringLiteral("/Poser/runtime/a.cr2")},
        {t + QStringLiteral("/Poser/runtime/a.cr2"), true, QStringLiteral("/runtime/a.cr2")},
        {t + QStringLiteral("/Content"), false, t + QStringLiteral("/Content")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(content->getRelativePath(c.absolute, c.useImport), c.relative) << c.absolute.toStdString();
}

TEST_F(KyContentPathsTest, AbsolutePathsAndFoundFilesAreExistingFiles)
{
    QString t;
    KyContentMgr* content = mappedPaths(core, t);
    const QString file = t + QStringLiteral("/Content/People/a.cr2");
    // Asked before the file is written: the folder People exists, but a name without a file behind
    // it gives an empty string.
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("People/a.cr2"), false), QString());
    ASSERT_TRUE(KyTestHome::writeFile(file, "figure"));
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("People/a.cr2"), false), file);
    // The leading slash is optional, so the "/People/a.cr2" that getRelativePath returns can be
    // passed straight back in.
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("/People/a.cr2"), false), file);
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("People/b.cr2"), false), QString());
    EXPECT_EQ(content->getAbsolutePath(file, false), file);

    // The second content directory holds the file; the process stays where it was.
    const QString second = made(QStringLiteral("t/Second"));
    ASSERT_TRUE(KyTestHome::writeFile(second + QStringLiteral("/deep/b.kav"), "scene"));
    content->addContentDirectory(second);
    // Taken before the searches and compared after both a hit and a miss, so a lookup that changed
    // the process's working directory and left it so would be noticed.
    const QString current = QDir::currentPath();
    EXPECT_EQ(content->findFile(QStringLiteral("deep/b.kav")), second + QStringLiteral("/deep/b.kav"));
    EXPECT_EQ(QDir::currentPath(), current);
    EXPECT_EQ(content->findFile(QStringLiteral("deep/none.kav")), QString());
    EXPECT_EQ(content->findFile(file), file);
    EXPECT_EQ(QDir::currentPath(), current);

    // The same whole-name rule as for relative paths: "ContentExtra" does not lie below "Content",
    // even with Poser directories included by the true flag.
    EXPECT_EQ(content->findBaseDirectory(t + QStringLiteral("/ContentExtra/x"), true), nullptr);
    EXPECT_EQ(content->findBaseDirectory(t + QStringLiteral("/Content/x"), true), content->getContentDirectory(0));
    // Unlike getRelativePath, this lookup accepts the root itself with no slash behind it.
    EXPECT_EQ(content->findBaseDirectory(t + QStringLiteral("/Content"), false), content->getContentDirectory(0));
    // The flag decides again: the same Poser path has no base directory with false and finds the
    // first Poser directory with true.
    EXPECT_EQ(content->findBaseDirectory(t + QStringLiteral("/Poser/x"), false), nullptr);
    EXPECT_EQ(content->findBaseDirectory(t + QStringLiteral("/Poser/x"), true), content->getPoserDirectory(0));
}

// Calls with an empty argument or a bad index must return a neutral value, that is false, an empty
// string or null, and leave one warning each.
TEST_F(KyContentPathsTest, EveryEmptyArgumentIsWarnedAbout)
{
    QString t;
    KyContentMgr* content = mappedPaths(core, t);
    // Declared after mappedPaths, so the expected list need only cover the calls below.
    KyMessageCatcher catcher;
    content->addContentDirectory(QString());
    content->addImportDirectory(QString());
    content->addPoserDirectory(QString());
    EXPECT_FALSE(content->removeContentDirectory(QString()));
    EXPECT_FALSE(content->removeImportDirectory(QString()));
    EXPECT_FALSE(content->removePoserDirectory(QString()));
    EXPECT_EQ(content->getRelativePath(QString(), true), QString());
    EXPECT_EQ(content->getAbsolutePath(QString(), true), QString());
    EXPECT_EQ(content->findBaseDirectory(QString(), true), nullptr);
    EXPECT_FALSE(content->openNativeFile(QString(), false));
    // The three index checks cover far past the end, below zero and exactly one past the end:
    // there is one Poser directory, so 0 is its last valid index.
    EXPECT_EQ(content->getContentDirectory(5), nullptr);
    EXPECT_EQ(content->getImportDirectoryPath(-1), QString());
    EXPECT_EQ(content->getPoserDirectory(1), nullptr);
    // The whole list is compared, so number, order and wording all count, and a new call above
    // needs its text at the same position here. Some texts name another method than the one
    // called: openNativeFile warns as KyMainWindow::openFile(), and getImportDirectoryPath as
    // getImportDirectory().
    EXPECT_EQ(catcher.warnings(),
              (QStringList{QStringLiteral("Empty directory name passed to KyContentMgr::addContentDirectory()"),
                           QStringLiteral("Empty directory name passed to KyContentMgr::addImportDirectory()"),
                           QStringLiteral("Empty directory name passed to KyContentMgr::addPoserDirectory()"),
                           QStringLiteral("Empty directory name passed to KyContentMgr::removeContentDirectory()"),
                           QStringLiteral("Empty directory name passed to KyContentMgr::removeImportDirectory()"),
                           QStringLiteral("Empty directory name passed to KyContentMgr::removePoserDirectory()"),
                           QStringLiteral("Empty absolutePath passed to KyContentMgr::getRelativePath()"),
                           QStringLiteral("Empty relativePath passed to KyContentMgr::getAbsolutePath()"),
                           QStringLiteral("Empty path passed to KyContentMgr::findBaseDirectory()"),
                           QStringLiteral("Empty filename passed to KyMainWindow::openFile()"),
                           QStringLiteral("Content directory index out of range in KyContentMgr::getContentDirectory()"),
                           QStringLiteral("Content directory index out of range in KyContentMgr::getImportDirectory()"),
                           QStringLiteral("Content directory index out of range in KyContentMgr::getPoserDirectory()")}));
}

TEST(KyContentStart, StartUpTellsWhichFoldersItScansAndEndsWithoutDatabaseSearch)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyContentMgr* content = core->getContentMgr();
    EXPECT_FALSE(content->usingDatabaseSearch());
    // Log lines are buffered, so they must be flushed before the log is read back.
    core->flushLogBuffer();
    const QStringList log = KyAppTest::logLines();
    const qsizetype imports = KyAppTest::findLine(log, QStringLiteral("Scanning import folders"));
    EXPECT_GE(imports, 0) << KyAppTest::readLog().toStdString();
    // Being greater than the import line's position proves both that the content scan was logged
    // and that it came second.
    EXPECT_GT(KyAppTest::findLine(log, QStringLiteral("Scanning content folders")), imports);
}

TEST(KyContentStart, StoredListsStopAtTheFirstMissingIndex)
{
    // The settings must be written before the core starts, because the lists are read during init.
    KyAppTest::writeSettings({QStringLiteral("NumPoserDirs=3"), QStringLiteral("PoserDir0=/t/poser0"),
                              QStringLiteral("PoserDir2=/t/poser2"), QStringLiteral("NumImportDirs=2147483647"),
                              QStringLiteral("ImportDir0=/t/import0"), QStringLiteral("NumContentDirs=-4"),
                              QStringLiteral("ContentDir0=/t/ignored"), QStringLiteral("StartupScene=none")});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyContentMgr* content = core->getContentMgr();
    // The stored count is 3, but PoserDir1 is missing, so reading ends after PoserDir0 and
    // PoserDir2 is never reached. The second entry is the home's "content" folder, not a stored
    // one.
    ASSERT_EQ(content->getNumPoserDirectories(), 2);
    EXPECT_EQ(content->getPoserDirectoryPath(0), QStringLiteral("/t/poser0"));
    EXPECT_EQ(content->getPoserDirectoryPath(1), KyAppTest::home() + QStringLiteral("/content"));
    // The count of 2147483647 does no harm, as reading ends at the missing ImportDir1.
    ASSERT_EQ(content->getNumImportDirectories(), 1);
    EXPECT_EQ(content->getImportDirectoryPath(0), QStringLiteral("/t/import0"));
    // A negative count reads nothing, so "/t/ignored" is left out although its key exists, and the
    // home's "content" folder is the single entry.
    ASSERT_EQ(content->getNumContentDirectories(), 1);
    EXPECT_EQ(content->getContentDirectoryPath(0), KyAppTest::home() + QStringLiteral("/content"));
    // The stored word "none" stands for no startup scene and is read as an empty string.
    EXPECT_EQ(content->getStartupScene(), QString());
}

TEST(KyContentStart, ShuttingDownWritesTheListsAndDropsLongerOldOnes)
{
    KyAppTest::writeSettings({QStringLiteral("NumContentDirs=5"), QStringLiteral("ContentDir0=/t/c0"),
                              QStringLiteral("ContentDir1=/t/c1"), QStringLiteral("ContentDir2=/t/c2"),
                              QStringLiteral("ContentDir3=/t/c3"), QStringLiteral("ContentDir4=/t/c4"),
                              QStringLiteral("StartupScene=/t/start.kav")});
    {
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        KyContentMgr* content = core->getContentMgr();
        ASSERT_EQ(content->getNumContentDirectories(), 5);
        EXPECT_EQ(content->getStartupScene(), QStringLiteral("/t/start.kav"));
        // Removing entries 0, 2 and 4 leaves gaps at the start, middle and end, so the remaining
        // two must be renumbered when written. The trailing slash in "/t/c2/" still matches the
        // stored "/t/c2".
        EXPECT_TRUE(content->removeContentDirectory(QStringLiteral("/t/c0")));
        EXPECT_TRUE(content->removeContentDirectory(QStringLiteral("/t/c2/")));
        EXPECT_TRUE(content->removeContentDirectory(QStringLiteral("/t/c4")));
        QSignalSpy scene(content, &KyContentMgr::startupSceneChanged);
        content->setStartupScene(QStringLiteral("/t/other.kav"));
        // Setting the same scene again changes nothing and emits no second signal.
        content->setStartupScene(QStringLiteral("/t/other.kav"));
        EXPECT_EQ(scene.count(), 1);
        KyAppSettingsMgr* settings = core->getAppSettingsMgr();
        // The settings manager already holds the new value here, before any shutdown.
        EXPECT_EQ(settings->getStringValue(QStringLiteral("/StartupScene"), QString()), QStringLiteral("/t/other.kav"));
        content->setStartupScene(QString());
        EXPECT_EQ(scene.count(), 2);
        EXPECT_EQ(settings->getStringValue(QStringLiteral("/StartupScene"), QString()), QStringLiteral("none"));
        // The lists reach the settings file when the core shuts down, so this has to happen before
        // the file is read below.
        core.destroy();
    }
    // From c0 to c4 only c1 and c3 remain, now as indexes 0 and 1. The exact comparison also shows
    // that the old ContentDir2 to ContentDir4 keys are gone. The count line is caught too, because
    // "NumContentDirs" contains "ContentDir".
    EXPECT_EQ(storedLines(QStringLiteral("ContentDir")),
              (QStringList{QStringLiteral("ContentDir0=/t/c1"), QStringLiteral("ContentDir1=/t/c3"),
                           QStringLiteral("NumContentDirs=2")}));
    EXPECT_EQ(storedLines(QStringLiteral("StartupScene")), QStringList{QStringLiteral("StartupScene=none")});
}

TEST(KyContentStart, AHeadlessCoreNeverWaitsOnTheDriveSearch)
{
    // A stored false makes the start want the drive search, whose dialog is then only found as a
    // line in the log.
    KyAppTest::writeSettings({QStringLiteral("DidDirSearch=false"), QStringLiteral("NumContentDirs=1"),
                              QStringLiteral("ContentDir0=/t/only")});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyContentMgr* content = core->getContentMgr();
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Dialog \"Search for content directories\"")), 0)
        << KyAppTest::readLog().toStdString();
    EXPECT_EQ(content->getNumPoserDirectories(), 0);
    EXPECT_EQ(content->getNumContentDirectories(), 1);
    bool known = false;
    // The default is true, the opposite of the stored value, so a lost key could not pass for
    // false. The search was not carried out and therefore stays marked as not done.
    EXPECT_FALSE(core->getAppSettingsMgr()->getBoolValue(QStringLiteral("/DidDirSearch"), true, &known));
    EXPECT_TRUE(known);

    // With database search on the drive search is not run: the scan question is put instead,
    // and unanswered it is No.
    content->setUseDatabaseSearch(true);
    EXPECT_TRUE(content->usingDatabaseSearch());
    // Drops earlier requests so that the single one expected below can only come from
    // doContentSearch.
    KyMessageService::clearRequests();
    EXPECT_FALSE(content->doContentSearch());
    ASSERT_EQ(KyMessageService::requests().size(), 1);
    EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Scan for Content"));
    EXPECT_EQ(content->getNumPoserDirectories(), 0);
    QSignalSpy categories(content, &KyContentMgr::categoryTypeChanged);
    content->updateCategoryType();
    EXPECT_EQ(categories.count(), 1);
}

TEST(KyContentOpen, FilesOpenByTheirKind)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyContentMgr* content = core->getContentMgr();
    const QString dir = made(QStringLiteral("open"));
    // A scene saved by the scene itself opens as a new scene.
    ASSERT_TRUE(kyScene->saveScene(dir + QStringLiteral("/saved.kav")) == 0);
    // Moved away from the scene's folder first, so the check after opening shows that openFile
    // itself set the path to the folder of the opened file.
    kyApp->setLoadSavePath(KyAppTest::home());
    EXPECT_TRUE(content->openFile(dir + QStringLiteral("/saved.kav"), false));
    EXPECT_EQ(kyApp->getLoadSavePath(), dir);

    // A damaged scene.
    ASSERT_TRUE(KyTestHome::writeFile(dir + QStringLiteral("/broken.kav"), "not a scene"));
    KyMessageService::clearRequests();
    EXPECT_FALSE(content->openFile(dir + QStringLiteral("/broken.kav"), true));
    // Must be an ASSERT, since first() on an empty list is not allowed.
    ASSERT_EQ(KyMessageService::requests().size(), 1);
    const KyMessageService::Request box = KyMessageService::requests().first();
    EXPECT_EQ(box.caption, QStringLiteral("Error opening file"));
    EXPECT_TRUE(box.text.contains(QStringLiteral("An error occured while reading the file, see the log file for more details.")));
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("&OK")});

    // A script runs, and its failure is no failure of the opening.
    ASSERT_TRUE(KyTestHome::writeFile(dir + QStringLiteral("/fails.KSB"), "throw new Error('on purpose');"));
    // The upper-case extension is recognised as a script as well. The result tells that the file
    // was handed to the script engine, not that the script ended without an error.
    EXPECT_TRUE(content->openFile(dir + QStringLiteral("/fails.KSB"), false));
    ASSERT_TRUE(KyTestHome::writeFile(dir + QStringLiteral("/logs.ks"), "App.log('script opened');"));
    EXPECT_TRUE(content->openFile(dir + QStringLiteral("/logs.ks")));
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("script opened")), 0);

    // Anything else goes to its importer, merged or not.
    KyContentTestImporter::registerOnce();
    // The importer's file list is shared and outlives a single test, so it is emptied before
    // counting.
    KyContentTestImporter::files().clear();
    ASSERT_TRUE(KyTestHome::writeFile(dir + QStringLiteral("/model.obj"), "v 0 0 0"));
    EXPECT_TRUE(content->openFile(dir + QStringLiteral("/model.obj"), false));
    EXPECT_TRUE(content->openFile(dir + QStringLiteral("/model.obj"), true));
    // The same path appears twice, once for each value of the merge flag, so both ways reach the
    // importer.
    EXPECT_EQ(KyContentTestImporter::files(), (QStringList{dir + QStringLiteral("/model.obj"), dir + QStringLiteral("/model.obj")}));
    EXPECT_FALSE(content->openFile(dir + QStringLiteral("/notes.txt"), true));
}
