// The content manager as the application makes it: its folder lists in the settings, portable
// paths and the start-up scene.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "content/kycontentdropoptions.h"
#include "content/kycontentmgr.h"
#include "elements/kynode.h"

#include <gtest/gtest.h>

// With no settings stored, the home's content folder goes into both the content and the Poser
// list, while the import list stays empty. The inner scope ends the core before the settings file
// is read.
TEST(KyAppContent, WithoutStoredFoldersTheHomeContentIsMappedTwice)
{
    {
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        KyContentMgr* content = core->getContentMgr();
        const QString folder = KyAppTest::home() + QStringLiteral("/content");
        EXPECT_EQ(content->getNumContentDirectories(), 1);
        EXPECT_EQ(content->getContentDirectoryPath(0), folder);
        EXPECT_EQ(content->getNumPoserDirectories(), 1);
        EXPECT_EQ(content->getPoserDirectoryPath(0), folder);
        EXPECT_EQ(content->getNumImportDirectories(), 0);
        // No scene reads as an empty string through the getter but is stored as the word "none",
        // as the entries checked below show.
        EXPECT_EQ(content->getStartupScene(), QString());
    }
    // A Python reader looks at the file itself, so the result does not depend on the settings
    // class that wrote it. The keys the core uses without a group stand under General there.
    const QStringList stored = KyAppTest::readSettingsWithPython();
    for (const QString& entry : {QStringLiteral("General/NumContentDirs=1"), QStringLiteral("General/NumPoserDirs=1"),
                                 QStringLiteral("General/NumImportDirs=0"), QStringLiteral("General/StartupScene=none"),
                                 QStringLiteral("General/DidDirSearch=true"),
                                 QStringLiteral("General/ContentDir0=") + KyAppTest::home() + QStringLiteral("/content")})
        EXPECT_TRUE(stored.contains(entry)) << entry.toStdString();
}

// The stored count is an upper bound, not a promise. Three folders are announced, but index 2 is
// absent, so reading stops after 0 and 1 and the entry at index 3 is never reached.
TEST(KyAppContent, StoredListsAreReadUpToTheFirstGapAndWrittenBackWithoutLeftovers)
{
    KyAppTest::writeSettings({QStringLiteral("NumContentDirs=3"), QStringLiteral("ContentDir0=/library/a"),
                              QStringLiteral("ContentDir1=/library/b"), QStringLiteral("ContentDir3=/library/never"),
                              QStringLiteral("NumImportDirs=1"), QStringLiteral("ImportDir0=C:\\Import\\"),
                              QStringLiteral("StartupScene=/library/a/start.kav")});
    {
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        KyContentMgr* content = core->getContentMgr();
        ASSERT_EQ(content->getNumContentDirectories(), 2);
        EXPECT_EQ(content->getContentDirectoryPath(1), QStringLiteral("/library/b"));
        // Backslashes become slashes and the closing separator is dropped when the stored path is
        // read.
        EXPECT_EQ(content->getImportDirectoryPath(0), QStringLiteral("C:/Import"));
        // Nothing is stored for this list, and here it stays empty: the home content folder is not
        // filled in as it is on a start without any settings.
        EXPECT_EQ(content->getNumPoserDirectories(), 0);
        EXPECT_EQ(content->getStartupScene(), QStringLiteral("/library/a/start.kav"));
        // The trailing slash is dropped before the comparison, so this names the stored
        // "/library/b".
        EXPECT_TRUE(content->removeContentDirectory(QStringLiteral("/library/b/")));
        content->setStartupScene(QString());
    }
    const QStringList stored = KyAppTest::readSettingsWithPython();
    EXPECT_TRUE(stored.contains(QStringLiteral("General/NumContentDirs=1")));
    EXPECT_TRUE(stored.contains(QStringLiteral("General/ContentDir0=/library/a")));
    // After the removal the count is 1, so index 1 lies beyond it. The old key has to be deleted
    // from the file, not just left out of the count.
    EXPECT_FALSE(stored.contains(QStringLiteral("General/ContentDir1=/library/b")));
    EXPECT_TRUE(stored.contains(QStringLiteral("General/StartupScene=none")));
}

// Two spellings are one entry when they are equal after separators are normalised; letter case
// still tells them apart. Misuse leaves a warning and an empty or false result.
TEST(KyAppContent, FolderListsKeepOneEntryPerNameAndReportMisuse)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyContentMgr* content = core->getContentMgr();
    // The default entry goes before the signal is connected, so the counts below start from an
    // empty list and this removal is not among the counted changes.
    content->removeAllContentDirectories();
    int changes = 0;
    QObject::connect(content, &KyContentMgr::contentDirectoryListChanged, [&]() { ++changes; });
    content->addContentDirectory(QStringLiteral("C:/Content"));
    // Normalised, this is "C:/Content" again. Nothing is added and no signal is sent, which is why
    // the count of changes stays at 1.
    content->addContentDirectory(QStringLiteral("C:\\Content\\"));
    EXPECT_EQ(changes, 1);
    // A lower-case letter makes this a second folder, bringing the list to two entries.
    content->addContentDirectory(QStringLiteral("C:/content"));
    EXPECT_EQ(content->getNumContentDirectories(), 2);
    EXPECT_FALSE(content->removeContentDirectory(QStringLiteral("C:/Other")));

    // Each call is kept as a function and made later in the loop, so that the warnings it causes
    // can be caught separately from those of the other cases.
    struct Case
    {
        std::function<void()> call;
        const char* warning;
    };
    // The list holds two folders at this point, so index 2 is the first one past its end; -1
    // covers the other side. The texts are compared whole, including the function name printed in
    // them, which for openFile() is the main window's.
    const Case cases[] = {
        {[&]() { content->addContentDirectory(QString()); }, "Empty directory name passed to KyContentMgr::addContentDirectory()"},
        {[&]() { content->addImportDirectory(QString()); }, "Empty directory name passed to KyContentMgr::addImportDirectory()"},
        {[&]() { content->addPoserDirectory(QString()); }, "Empty directory name passed to KyContentMgr::addPoserDirectory()"},
        {[&]() { EXPECT_FALSE(content->removePoserDirectory(QString())); },
         "Empty directory name passed to KyContentMgr::removePoserDirectory()"},
        {[&]() { EXPECT_EQ(content->getContentDirectoryPath(2), QString()); },
         "Content directory index out of range in KyContentMgr::getContentDirectory()"},
        {[&]() { EXPECT_EQ(content->getImportDirectoryPath(-1), QString()); },
         "Content directory index out of range in KyContentMgr::getImportDirectory()"},
        {[&]() { EXPECT_EQ(content->getPoserDirectoryPath(9), QString()); },
         "Content directory index out of range in KyContentMgr::getPoserDirectory()"},
        {[&]() { EXPECT_EQ(content->getRelativePath(QString(), true), QString()); },
         "Empty absolutePath passed to KyContentMgr::getRelativePath()"},
        {[&]() { EXPECT_EQ(content->getAbsolutePath(QString(), true), QString()); },
         "Empty relativePath passed to KyContentMgr::getAbsolutePath()"},
        {[&]() { EXPECT_FALSE(content->openFile(QString())); }, "Empty filename passed to KyMainWindow::openFile()"},
    };
    for (const Case& c : cases) {
        // A new catcher for each case keeps earlier warnings out of the comparison. Matching a
        // list of one entry also fails when a call warns twice.
        KyMessageCatcher catcher;
        c.call();
        EXPECT_EQ(catcher.warnings(), QStringList{QString::fromLatin1(c.warning)});
    }
}

// Turning a path into a relative one and back uses the same mapped folders. The flag decides
// whether the Poser folders take part beside the content folders, and a path that lies in none of
// the folders considered comes back unchanged.
TEST(KyAppContent, PathsAreMadeRelativeToTheMappedFoldersAndBack)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyContentMgr* content = core->getContentMgr();
    // The default mappings are removed so that the two folders added below are the ones that can
    // match.
    content->removeAllContentDirectories();
    content->removeAllPoserDirectories();
    const QString library = KyAppTest::home() + QStringLiteral("/Library");
    const QString runtime = KyAppTest::home() + QStringLiteral("/Runtime");
    content->addContentDirectory(library);
    content->addPoserDirectory(runtime);
    // The files have to exist for the way back, because getAbsolutePath() gives an empty string
    // when it finds no file. The way to a relative path also accepts names that are not on disk,
    // such as the LibraryExtra one below.
    KyTestHome::writeFile(library + QStringLiteral("/People/a.cr2"), "figure");
    KyTestHome::writeFile(runtime + QStringLiteral("/Props/b.pp2"), "prop");
    struct Case
    {
        QString absolute;
        bool useImportFolders;
        QString relative;
    };
    const QString upper = KyAppTest::home() + QStringLiteral("/LIBRARY/People/a.cr2");
    // A folder matches at a path boundary, not as a plain prefix: "/LibraryExtra/a.cr2" starts
    // with the letters of "/Library", but the next character is no slash, so it stays absolute.
    const Case cases[] = {
        // Folder names are case-sensitive here: another spelling is another folder.
        {upper, false, upper},
        {library + QStringLiteral("/People/a.cr2"), false, QStringLiteral("/People/a.cr2")},
        {KyAppTest::home() + QStringLiteral("/LibraryExtra/a.cr2"), true, KyAppTest::home() + QStringLiteral("/LibraryExtra/a.cr2")},
        {runtime + QStringLiteral("/Props/b.pp2"), false, runtime + QStringLiteral("/Props/b.pp2")},
        {runtime + QStringLiteral("/Props/b.pp2"), true, QStringLiteral("/Props/b.pp2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(content->getRelativePath(c.absolute, c.useImportFolders), c.relative) << c.absolute.toStdString();

    // The leading slash is optional on the way back: this path has none and is still joined to the
    // library folder with one.
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("People/a.cr2"), false), library + QStringLiteral("/People/a.cr2"));
    // The file exists, but under the Runtime folder, which is not searched while the flag is
    // false. The next call differs in the flag alone and finds it.
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("/Props/b.pp2"), false), QString());
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("/Props/b.pp2"), true), runtime + QStringLiteral("/Props/b.pp2"));
    // A path that is already absolute and names an existing file is returned as it is, without the
    // flag having to admit its folder.
    EXPECT_EQ(content->getAbsolutePath(runtime + QStringLiteral("/Props/b.pp2"), false), runtime + QStringLiteral("/Props/b.pp2"));
    // A folder of that name is no file.
    EXPECT_EQ(content->getAbsolutePath(QStringLiteral("People"), false), QString());
    // The same rule holds for an absolute path: a folder gives an empty string even though it
    // exists and lies in a mapped folder.
    EXPECT_EQ(content->getAbsolutePath(library + QStringLiteral("/People"), false), QString());
}

// The settings are read through the running core's own manager, so the value must have been stored
// by the setter itself and not at exit.
TEST(KyAppContent, StartupSceneIsStoredAtOnceAndSignalledOnChange)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyContentMgr* content = core->getContentMgr();
    QStringList changed;
    QObject::connect(content, &KyContentMgr::startupSceneChanged, [&](const QString& s) { changed << s; });
    content->setStartupScene(QStringLiteral("/scenes/start.kav"));
    // Setting the same scene again sends no second signal, so the recorded list keeps one entry.
    content->setStartupScene(QStringLiteral("/scenes/start.kav"));
    EXPECT_EQ(changed, QStringList{QStringLiteral("/scenes/start.kav")});
    EXPECT_EQ(core->getAppSettingsMgr()->getStringValue(QStringLiteral("/StartupScene")), QStringLiteral("/scenes/start.kav"));
    content->setStartupScene(QString());
    EXPECT_EQ(core->getAppSettingsMgr()->getStringValue(QStringLiteral("/StartupScene")), QStringLiteral("none"));
}

// The content manager owns the options it is given, while the options merely refer to their
// target, which the test creates and deletes itself.
TEST(KyAppContent, DropOptionsAreHeldUntilTheNextDropAndForgetADeletedTarget)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyContentMgr* content = core->getContentMgr();
    EXPECT_EQ(content->getContentDropOptions(), nullptr);

    const KyContentDropOptions defaults;
    EXPECT_EQ(defaults.getDropMode(), KyContentDropOptions::DefaultLoad);
    EXPECT_EQ(defaults.getDropTarget(), nullptr);
    EXPECT_EQ(defaults.getDropPoint().x, 0.0f);
    EXPECT_EQ(defaults.getDropPoint().y, 0.0f);
    EXPECT_EQ(defaults.getDropPoint().z, 0.0f);

    auto* target = new KyNode;
    // The test owns these options until setContentDropOptions() takes them over; from then on it
    // must not delete them.
    auto* first = new KyContentDropOptions;
    first->setDropMode(KyContentDropOptions::PlaceAt);
    first->setDropTarget(target);
    first->setDropPoint(KyVec3(1, 2, 3));
    content->setContentDropOptions(first);
    ASSERT_EQ(content->getContentDropOptions(), first);
    EXPECT_EQ(first->getDropMode(), KyContentDropOptions::PlaceAt);
    EXPECT_EQ(first->getDropTarget(), target);
    EXPECT_EQ(first->getDropPoint().y, 2.0f);
    // A target gone while its files open reads as none.
    delete target;
    // The options have to notice the deletion by themselves, as nobody tells them. A plain kept
    // pointer would still be non-null here and point to freed memory.
    EXPECT_EQ(first->getDropTarget(), nullptr);

    // The next options replace and delete those held; none ends the drop. Setting the same
    // options again keeps them.
    content->setContentDropOptions(first);
    // Replacing deletes what was held, so the manager must first see that old and new are the same
    // object; otherwise it would go on holding a deleted one.
    EXPECT_EQ(content->getContentDropOptions(), first);
    auto* second = new KyContentDropOptions;
    // Handing these over deletes the first options, so the earlier pointer must not be used after
    // the next line.
    content->setContentDropOptions(second);
    EXPECT_EQ(content->getContentDropOptions(), second);
    content->setContentDropOptions(nullptr);
    EXPECT_EQ(content->getContentDropOptions(), nullptr);
}
