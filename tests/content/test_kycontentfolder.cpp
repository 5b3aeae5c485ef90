// Folders and files of the content trees, listed from real folders of the test's home.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "fileio/kyimportmgr.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Folder = KyTSharedPointer<KyContentFolder>;

QString place(const QString& name)
{
    const QString path = KyAppTest::home() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

void touch(const QString& path, const QByteArray& bytes = "x")
{
    ASSERT_TRUE(KyTestHome::writeFile(path, bytes)) << path.toStdString();
}

QStringList folderNames(KyContentFolder* folder)
{
    folder->loadFolders();
    QStringList names;
    for (KyContentFolder* child = folder->getFirstFolder(); child; child = child->getNext())
        names << child->getFolderName();
    return names;
}

QStringList fileNames(KyContentFolder* folder)
{
    folder->loadFiles();
    QStringList names;
    for (KyContentFile* file = folder->getFirstFile(); file; file = file->getNext())
        names << file->getName();
    return names;
}

KyContentFolder* child(KyContentFolder* folder, const QString& name)
{
    folder->loadFolders();
    for (KyContentFolder* at = folder->getFirstFolder(); at; at = at->getNext()) {
        if (at->getFolderName() == name)
            return at;
    }
    return nullptr;
}

} // namespace

class KyContentFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }
    KyAppTestCore core;
};

TEST_F(KyContentFolderTest, APoserRootListsItsLibraryFoldersInTheirFixedOrder)
{
    const QString runtime = place(QStringLiteral("Poser"));
    for (const char* name : {"camera", "pose", "other"})
        place(QStringLiteral("Poser/runtime/libraries/") + QLatin1String(name));
    touch(runtime + QStringLiteral("/runtime/libraries/pose/Hands/wave.pz2"));
    Folder root(new KyContentFolder(runtime, KyContentFolder::POSER_TYPE, nullptr));
    EXPECT_EQ(folderNames(root), (QStringList{QStringLiteral("pose"), QStringLiteral("camera")}));
    KyContentFolder* pose = root->getFirstFolder();
    KyContentFolder* camera = pose->getNext();
    EXPECT_EQ(pose->getLabel(), QStringLiteral("Poses"));
    EXPECT_EQ(camera->getLabel(), QStringLiteral("Camera"));
    EXPECT_EQ(camera->getFullPath(), runtime + QStringLiteral("/runtime/libraries/camera"));
    EXPECT_EQ(root->getLabel(), QStringLiteral("Poser"));
    KyContentFolder* hands = child(pose, QStringLiteral("Hands"));
    ASSERT_NE(hands, nullptr);
    EXPECT_EQ(hands->getFullPath(), runtime + QStringLiteral("/runtime/libraries/pose/Hands"));
    EXPECT_EQ(fileNames(hands), QStringList{QStringLiteral("wave.pz2")});

    // What may be done to a folder depends on where it stands in the tree.
    struct Case
    {
        KyContentFolder* folder;
        bool add, remove;
    };
    for (const Case& c : {Case{root, false, false}, Case{pose, true, false}, Case{hands, true, true}}) {
        EXPECT_EQ(c.folder->canAddSubFolder(), c.add) << c.folder->getFolderName().toStdString();
        EXPECT_EQ(c.folder->canDelete(), c.remove) << c.folder->getFolderName().toStdString();
        EXPECT_EQ(c.folder->canRename(), c.remove) << c.folder->getFolderName().toStdString();
    }
    EXPECT_FALSE(pose->deleteFolder());
    EXPECT_FALSE(root->deleteFolder());
    EXPECT_TRUE(QFileInfo(pose->getFullPath()).isDir());
    EXPECT_TRUE(hands->deleteFolder());
    EXPECT_FALSE(QFileInfo::exists(runtime + QStringLiteral("/runtime/libraries/pose/Hands")));
}

TEST_F(KyContentFolderTest, AContentRootHidesItsInstallationFoldersButNotDeeperOnes)
{
    const QString library = place(QStringLiteral("Studio/Library"));
    for (const char* name : {"Data", "RUNTIME", "ReadMe's", ".cache", "people", "Animals", "people/data", "people/.git"})
        place(QStringLiteral("Studio/Library/") + QLatin1String(name));
    Folder root(new KyContentFolder(library, KyContentFolder::NATIVE_TYPE, nullptr));
    EXPECT_EQ(folderNames(root), (QStringList{QStringLiteral("Animals"), QStringLiteral("people")}));
    EXPECT_EQ(folderNames(child(root, QStringLiteral("people"))), QStringList{QStringLiteral("data")});
    // A content root is labelled by the folder that holds it.
    EXPECT_EQ(root->getLabel(), QStringLiteral("Studio"));
}

TEST_F(KyContentFolderTest, EachKindOfTreeListsTheFilesItCanOpen)
{
    // This core registers no importer, so an import folder has nothing it could open.
    ASSERT_EQ(KyImportMgr::getNumImporters(), 0);
    const QString dir = place(QStringLiteral("mixed"));
    for (const char* name : {"scene.KAV", "tool.KsB", "run.ks", "model.KSI", "figure.cr2", "notes.txt"})
        touch(dir + QLatin1Char('/') + QLatin1String(name));
    struct Case
    {
        KyContentFolder::FolderType type;
        QStringList files;
    };
    const Case cases[] = {
        {KyContentFolder::NATIVE_TYPE, {"run.ks", "scene.KAV", "tool.KsB"}},
        {KyContentFolder::IMPORT_TYPE, {}},
    };
    for (const Case& c : cases) {
        Folder root(new KyContentFolder(dir, c.type, nullptr));
        EXPECT_EQ(fileNames(root), c.files) << int(c.type);
    }
    // A Poser root's files are those of its libraries folder.
    touch(dir + QStringLiteral("/runtime/libraries/lamp.LT2"));
    Folder poser(new KyContentFolder(dir, KyContentFolder::POSER_TYPE, nullptr));
    EXPECT_EQ(fileNames(poser), QStringList{QStringLiteral("lamp.LT2")});
}

TEST_F(KyContentFolderTest, UpdateChecksCompareOnlyLoadedListsByExactName)
{
    const QString dir = place(QStringLiteral("checks"));
    touch(dir + QStringLiteral("/a.ks"));
    Folder root(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    touch(dir + QStringLiteral("/b.ks"));
    QStringList fresh;
    EXPECT_FALSE(root->filesNeedUpdate(&fresh));
    EXPECT_FALSE(root->foldersNeedUpdate(&fresh));
    EXPECT_EQ(fileNames(root), (QStringList{QStringLiteral("a.ks"), QStringLiteral("b.ks")}));
    EXPECT_FALSE(root->filesNeedUpdate(&fresh));
    ASSERT_TRUE(QFile::rename(dir + QStringLiteral("/a.ks"), dir + QStringLiteral("/A.ks")));
    EXPECT_TRUE(root->filesNeedUpdate(&fresh));
    EXPECT_EQ(fresh, (QStringList{QStringLiteral("A.ks"), QStringLiteral("b.ks")}));
    EXPECT_TRUE(root->filesNeedUpdate(nullptr));

    folderNames(root);
    place(QStringLiteral("checks/sub"));
    EXPECT_TRUE(root->foldersNeedUpdate(nullptr));
}

TEST_F(KyContentFolderTest, RefreshReloadsChangedListsAndReportsOnlyFolderChanges)
{
    const QString dir = place(QStringLiteral("refresh"));
    Folder root(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    QSignalSpy files(root.getPointer(), &KyContentFolder::fileListChanged);
    QSignalSpy folders(root.getPointer(), &KyContentFolder::folderListChanged);
    // Files never loaded are still told to redraw their icons.
    EXPECT_FALSE(root->refresh(true));
    EXPECT_EQ(files.count(), 1);
    EXPECT_FALSE(root->refresh(false));
    EXPECT_EQ(files.count(), 1);

    fileNames(root);
    folderNames(root);
    touch(dir + QStringLiteral("/new.kav"));
    EXPECT_FALSE(root->refresh(false));
    EXPECT_EQ(files.count(), 2);
    EXPECT_EQ(folders.count(), 0);
    ASSERT_NE(root->getFirstFile(), nullptr);
    EXPECT_EQ(root->getFirstFile()->getName(), QStringLiteral("new.kav"));
    EXPECT_TRUE(root->getFirstFile()->getFolder() == root);

    place(QStringLiteral("refresh/sub"));
    EXPECT_TRUE(root->refresh(false));
    EXPECT_EQ(folders.count(), 1);
    ASSERT_NE(root->getFirstFolder(), nullptr);
    EXPECT_EQ(root->getFirstFolder()->getFolderName(), QStringLiteral("sub"));
}

TEST_F(KyContentFolderTest, AnUnloadedSubtreeLetsGoOfItsFolders)
{
    const QString dir = place(QStringLiteral("release"));
    place(QStringLiteral("release/a/b"));
    touch(dir + QStringLiteral("/a/b/c.kav"));
    Folder root(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    KyContentFolder* a = child(root, QStringLiteral("a"));
    KyContentFolder* b = child(a, QStringLiteral("b"));
    QPointer<KyContentFolder> gone(b);
    ASSERT_EQ(fileNames(b), QStringList{QStringLiteral("c.kav")});
    KyTSharedPointer<KyContentFile> kept(b->getFirstFile());
    root->unloadFolders();
    EXPECT_FALSE(root->foldersAreLoaded());
    // The file a view still holds survives, and with it its folder; the rest is gone.
    EXPECT_FALSE(gone.isNull());
    EXPECT_TRUE(kept->getFolder() == b);
    kept = nullptr;
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(root->getRefCount(), 1);
}

TEST_F(KyContentFolderTest, CopiesAndMovesTakeTheThumbnailsAlongAndRespectTheFolderKind)
{
    const QString from = place(QStringLiteral("from"));
    const QString to = place(QStringLiteral("to"));
    touch(from + QStringLiteral("/scene.kav"), "scene bytes");
    touch(from + QStringLiteral("/scene.kav.png"), "thumb");
    touch(from + QStringLiteral("/scene.rsr"), "resource");
    touch(from + QStringLiteral("/figure.cr2"), "figure");
    Folder source(new KyContentFolder(from, KyContentFolder::IMPORT_TYPE, nullptr));
    Folder native(new KyContentFolder(from, KyContentFolder::NATIVE_TYPE, nullptr));
    Folder target(new KyContentFolder(to, KyContentFolder::NATIVE_TYPE, nullptr));
    KyTSharedPointer<KyContentFile> scene(new KyContentFile(QStringLiteral("scene.kav"), native, nullptr));
    KyTSharedPointer<KyContentFile> figure(new KyContentFile(QStringLiteral("figure.cr2"), source, nullptr));

    EXPECT_TRUE(native->copyFile(scene));
    EXPECT_FALSE(target->copyFile(figure));
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("/figure.cr2")));
    EXPECT_FALSE(target->canMoveFiles({scene, figure}));
    EXPECT_TRUE(target->canMoveFiles({}));

    EXPECT_TRUE(target->copyFile(scene));
    EXPECT_EQ(KyTestHome::readFile(to + QStringLiteral("/scene.kav")), QByteArray("scene bytes"));
    EXPECT_EQ(KyTestHome::readFile(to + QStringLiteral("/scene.kav.png")), QByteArray("thumb"));
    EXPECT_EQ(KyTestHome::readFile(to + QStringLiteral("/scene.rsr")), QByteArray("resource"));

    QDir().mkpath(to + QStringLiteral("/moved"));
    Folder moved(new KyContentFolder(QStringLiteral("moved"), KyContentFolder::NATIVE_TYPE, target));
    EXPECT_TRUE(moved->moveFile(scene));
    EXPECT_TRUE(QFileInfo::exists(to + QStringLiteral("/moved/scene.kav.png")));
    for (const char* name : {"scene.kav", "scene.kav.png", "scene.rsr"})
        EXPECT_FALSE(QFileInfo::exists(from + QLatin1Char('/') + QLatin1String(name))) << name;
}

TEST_F(KyContentFolderTest, FileLabelsKindsAndThumbnails)
{
    struct Case
    {
        const char* name;
        const char* label;
        bool native, script;
    };
    const Case cases[] = {
        {"figure.cr2", "figure", false, false}, {".hidden", ".hidden", false, false},
        {"archive.tar.gz", "archive.tar", false, false}, {"Scene.KAV", "Scene", true, false},
        {"tool.KsB", "tool", true, true},
    };
    for (const Case& c : cases) {
        KyContentFile file(0, QStringLiteral("/nowhere/") + QLatin1String(c.name), nullptr);
        EXPECT_EQ(file.getLabel(), QLatin1String(c.label)) << c.name;
        EXPECT_EQ(file.isNative(), c.native) << c.name;
        EXPECT_EQ(file.isScript(), c.script) << c.name;
        EXPECT_EQ(file.getFullPath(), QStringLiteral("/nowhere/") + QLatin1String(c.name));
    }

    const QString dir = place(QStringLiteral("thumbs"));
    QImage wide(200, 100, QImage::Format_RGB888);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(dir + QStringLiteral("/wide.kav.png")));
    QImage small(40, 20, QImage::Format_Indexed8);
    small.setColorTable({qRgb(0, 0, 255)});
    small.fill(0);
    ASSERT_TRUE(small.save(dir + QStringLiteral("/small.png")));
    Folder folder(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    KyContentFile wideFile(QStringLiteral("wide.kav"), folder, nullptr);
    KyContentFile smallFile(QStringLiteral("small.ks"), folder, nullptr);
    EXPECT_EQ(wideFile.getIcon().size(), QSize(91, 45));
    EXPECT_EQ(wideFile.getSmallIcon().size(), QSize(30, 14));
    EXPECT_EQ(smallFile.getIcon().size(), QSize(40, 20));
    EXPECT_EQ(smallFile.getIcon().toImage().pixel(0, 0), qRgb(0, 0, 255));
}

TEST_F(KyContentFolderTest, RenamingAFileMovesItsThumbnailUnlessTheNameIsTaken)
{
    const QString dir = place(QStringLiteral("names"));
    touch(dir + QStringLiteral("/old.kav"));
    touch(dir + QStringLiteral("/old.kav.png"));
    touch(dir + QStringLiteral("/taken.kav"), "keep");
    Folder folder(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    KyTSharedPointer<KyContentFile> file(new KyContentFile(QStringLiteral("old.kav"), folder, nullptr));
    KyMessageService::clearRequests();
    EXPECT_FALSE(file->rename(QStringLiteral("taken")));
    ASSERT_EQ(KyMessageService::requests().size(), 1);
    EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Error"));
    EXPECT_EQ(KyMessageService::requests().first().text,
              QStringLiteral("A file with the name you chose already exists, unable to rename file."));
    EXPECT_EQ(KyTestHome::readFile(dir + QStringLiteral("/taken.kav")), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/old.kav")));

    EXPECT_TRUE(file->rename(QStringLiteral("new")));
    for (const char* name : {"new.kav", "new.kav.png"})
        EXPECT_TRUE(QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(name))) << name;
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/old.kav.png")));

    KyMessageCatcher catcher;
    EXPECT_FALSE(file->rename(QString()));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty name passed to KyContentFile::rename()")));
}

TEST_F(KyContentFolderTest, FoldersAreMadeAndRenamedOnDisk)
{
    const QString dir = place(QStringLiteral("folders"));
    Folder root(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    EXPECT_TRUE(root->addSubFolder(QStringLiteral("made")));
    EXPECT_FALSE(root->foldersAreLoaded());
    KyContentFolder* made = child(root, QStringLiteral("made"));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(root->rename(QStringLiteral("other")));
    EXPECT_TRUE(made->rename(QStringLiteral("renamed")));
    EXPECT_EQ(made->getFullPath(), dir + QStringLiteral("/renamed"));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/renamed")).isDir());
    touch(dir + QStringLiteral("/renamed/x.kav"));
    EXPECT_TRUE(made->containsFile(QStringLiteral("x.kav")));
    EXPECT_FALSE(made->containsFile(QStringLiteral("y.kav")));
}
