// Folders and files of the content trees, listed from real folders of the test's home.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "fileio/kyimportmgr.h"
#include "kycontenttestimporter.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Folder = KyTSharedPointer<KyContentFolder>;

// Makes the folder, with its missing parents, under the test's home and returns its full path. A
// folder that is already there is no error, so the paths of several calls may overlap.
QString place(const QString& name)
{
    const QString path = KyAppTest::home() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

// ASSERT_TRUE needs a void function. A failure returns from this helper alone: the calling test is
// marked as failed and runs on.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    ASSERT_TRUE(KyTestHome::writeFile(path, bytes)) << path.toStdString();
}

// Loads the list, then follows the sibling chain from the first child. The names keep the order of
// the chain, so comparing them checks the sorting too. Some tests call this just for the loading,
// since update checks look at loaded lists alone.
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

// Compares names exactly, case included, and gives null when there is no match. The pointer holds
// no reference: the folder lives as long as its parent's list or another holder keeps it.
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
    // gtest skips the test body after a fatal failure here, so no test works with a core that did
    // not start.
    void SetUp() override { ASSERT_TRUE(core.init()); }
    KyAppTestCore core;
};

TEST_F(KyContentFolderTest, APoserRootListsItsLibraryFoldersInTheirFixedOrder)
{
    const QString runtime = place(QStringLiteral("Poser"));
    // The folder "other" is in no expected list: the tree shows the library folders it knows. They
    // come as pose, camera, though sorting by name would put camera first.
    for (const char* name : {"camera", "pose", "other"})
        place(QStringLiteral("Poser/runtime/libraries/") + QLatin1String(name));
    touch(runtime + QStringLiteral("/runtime/libraries/pose/Hands/wave.pz2"));
    Folder root(new KyContentFolder(runtime, KyContentFolder::POSER_TYPE, nullptr));
    EXPECT_EQ(folderNames(root), (QStringList{QStringLiteral("pose"), QStringLiteral("camera")}));
    KyContentFolder* pose = root->getFirstFolder();
    KyContentFolder* camera = pose->getNext();
    EXPECT_EQ(pose->getLabel(), QStringLiteral("Poses"));
    EXPECT_EQ(camera->getLabel(), QStringLiteral("Camera"));
    // The two levels runtime/libraries have no folder objects of their own; they appear just in
    // the paths of the root's children.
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
    // The root accepts neither new folders nor removal, a library folder takes subfolders but
    // stays, and a folder below it allows both. The flag remove stands for deleting and renaming,
    // which go by the same rule here.
    for (const Case& c : {Case{root, false, false}, Case{pose, true, false}, Case{hands, true, true}}) {
        EXPECT_EQ(c.folder->canAddSubFolder(), c.add) << c.folder->getFolderName().toStdString();
        EXPECT_EQ(c.folder->canDelete(), c.remove) << c.folder->getFolderName().toStdString();
        EXPECT_EQ(c.folder->canRename(), c.remove) << c.folder->getFolderName().toStdString();
    }
    EXPECT_FALSE(pose->deleteFolder());
    EXPECT_FALSE(root->deleteFolder());
    EXPECT_TRUE(QFileInfo(pose->getFullPath()).isDir());
    // Hands still holds wave.pz2, so this also proves that a folder goes together with its
    // content.
    EXPECT_TRUE(hands->deleteFolder());
    EXPECT_FALSE(QFileInfo::exists(runtime + QStringLiteral("/runtime/libraries/pose/Hands")));
}

TEST_F(KyContentFolderTest, AContentRootHidesItsInstallationFoldersButNotDeeperOnes)
{
    const QString library = place(QStringLiteral("Studio/Library"));
    // Data and RUNTIME are hidden whatever their case, together with ReadMe's, but that holds
    // directly below the root: people/data is listed. Names with a leading dot stay hidden at both
    // levels.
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
    // A native tree takes kav, ks and ksb in any case; model.KSI, figure.cr2 and notes.txt fall
    // out of it. The import tree stays empty even for the figure, as there is no importer to read
    // it.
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
    // The files lying in dir itself, figure.cr2 among them, are left out for this root; lamp.LT2
    // is the one file in runtime/libraries.
    Folder poser(new KyContentFolder(dir, KyContentFolder::POSER_TYPE, nullptr));
    EXPECT_EQ(fileNames(poser), QStringList{QStringLiteral("lamp.LT2")});
}

TEST_F(KyContentFolderTest, UpdateChecksCompareOnlyLoadedListsByExactName)
{
    const QString dir = place(QStringLiteral("checks"));
    touch(dir + QStringLiteral("/a.ks"));
    Folder root(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    // Written after the folder object exists but before any list is loaded. The two checks below
    // still say false: without a loaded list there is nothing to compare the disk with.
    touch(dir + QStringLiteral("/b.ks"));
    QStringList fresh;
    EXPECT_FALSE(root->filesNeedUpdate(&fresh));
    EXPECT_FALSE(root->foldersNeedUpdate(&fresh));
    EXPECT_EQ(fileNames(root), (QStringList{QStringLiteral("a.ks"), QStringLiteral("b.ks")}));
    EXPECT_FALSE(root->filesNeedUpdate(&fresh));
    // The rename changes nothing but the case of one letter, and that must count as a change,
    // since the old path may no longer open the file.
    ASSERT_TRUE(QFile::rename(dir + QStringLiteral("/a.ks"), dir + QStringLiteral("/A.ks")));
    EXPECT_TRUE(root->filesNeedUpdate(&fresh));
    EXPECT_EQ(fresh, (QStringList{QStringLiteral("A.ks"), QStringLiteral("b.ks")}));
    // The check reports and does not reload: asked again, it still says true. A null list is
    // allowed when the caller wants just the answer.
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
    // The call with true sends the signal even with no list loaded. The next call, with false,
    // finds nothing loaded to compare and stays silent, so the count remains 1.
    EXPECT_EQ(files.count(), 1);
    EXPECT_FALSE(root->refresh(false));
    EXPECT_EQ(files.count(), 1);

    fileNames(root);
    folderNames(root);
    touch(dir + QStringLiteral("/new.kav"));
    // The return value speaks of folders alone. A new file reloads the list and sends
    // fileListChanged, yet the result is false.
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
    // A QPointer turns null when its object is deleted and does not keep it alive, so it can tell
    // below when b really goes.
    QPointer<KyContentFolder> gone(b);
    ASSERT_EQ(fileNames(b), QStringList{QStringLiteral("c.kav")});
    KyTSharedPointer<KyContentFile> kept(b->getFirstFile());
    root->unloadFolders();
    EXPECT_FALSE(root->foldersAreLoaded());
    // The file a view still holds survives, and with it its folder; the rest is gone.
    EXPECT_FALSE(gone.isNull());
    EXPECT_TRUE(kept->getFolder() == b);
    // Dropping the file releases its reference to b, the last one, and both are deleted.
    kept = nullptr;
    EXPECT_TRUE(gone.isNull());
    // The local root is the sole holder left: neither children nor files still count as references
    // to it.
    EXPECT_EQ(root->getRefCount(), 1);
}

TEST_F(KyContentFolderTest, CopiesAndMovesTakeTheThumbnailsAlongAndRespectTheFolderKind)
{
    const QString from = place(QStringLiteral("from"));
    const QString to = place(QStringLiteral("to"));
    // The companions use two styles: .png added to the full name, and .rsr in place of the
    // extension. Both must travel with scene.kav.
    touch(from + QStringLiteral("/scene.kav"), "scene bytes");
    touch(from + QStringLiteral("/scene.kav.png"), "thumb");
    touch(from + QStringLiteral("/scene.rsr"), "resource");
    touch(from + QStringLiteral("/figure.cr2"), "figure");
    // The same directory is opened as two kinds of folder, so that figure.cr2 can come from an
    // import folder and scene.kav from a native one.
    Folder source(new KyContentFolder(from, KyContentFolder::IMPORT_TYPE, nullptr));
    Folder native(new KyContentFolder(from, KyContentFolder::NATIVE_TYPE, nullptr));
    Folder target(new KyContentFolder(to, KyContentFolder::NATIVE_TYPE, nullptr));
    KyTSharedPointer<KyContentFile> scene(new KyContentFile(QStringLiteral("scene.kav"), native, nullptr));
    KyTSharedPointer<KyContentFile> figure(new KyContentFile(QStringLiteral("figure.cr2"), source, nullptr));

    EXPECT_TRUE(native->copyFile(scene));
    EXPECT_FALSE(target->copyFile(figure));
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("/figure.cr2")));
    // One unsuitable file refuses the whole list, while an empty list has nothing to refuse.
    EXPECT_FALSE(target->canMoveFiles({scene, figure}));
    EXPECT_TRUE(target->canMoveFiles({}));

    EXPECT_TRUE(target->copyFile(scene));
    EXPECT_EQ(KyTestHome::readFile(to + QStringLiteral("/scene.kav")), QByteArray("scene bytes"));
    EXPECT_EQ(KyTestHome::readFile(to + QStringLiteral("/scene.kav.png")), QByteArray("thumb"));
    EXPECT_EQ(KyTestHome::readFile(to + QStringLiteral("/scene.rsr")), QByteArray("resource"));

    QDir().mkpath(to + QStringLiteral("/moved"));
    Folder moved(new KyContentFolder(QStringLiteral("moved"), KyContentFolder::NATIVE_TYPE, target));
    // The earlier copies left scene pointing at its source folder, so the move takes the files out
    // of from.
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
    // Just the last extension is cut, so archive.tar.gz becomes archive.tar, and a leading dot
    // begins no extension, so .hidden stays whole. A ksb file is native and a script at once, a
    // kav file native alone.
    const Case cases[] = {
        {"figure.cr2", "figure", false, false}, {".hidden", ".hidden", false, false},
        {"archive.tar.gz", "archive.tar", false, false}, {"Scene.KAV", "Scene", true, false},
        {"tool.KsB", "tool", true, true},
    };
    for (const Case& c : cases) {
        // No such path exists, so label, kind and full path cannot depend on the file being there.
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
    // An indexed image stores positions in its colour table; index 0 is blue here, and the icon
    // must show that colour, not the index.
    QImage small(40, 20, QImage::Format_Indexed8);
    small.setColorTable({qRgb(0, 0, 255)});
    small.fill(0);
    ASSERT_TRUE(small.save(dir + QStringLiteral("/small.png")));
    Folder folder(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    KyContentFile wideFile(QStringLiteral("wide.kav"), folder, nullptr);
    KyContentFile smallFile(QStringLiteral("small.ks"), folder, nullptr);
    // The icon is limited to 91: 200x100 becomes 91x45, the half of 45.5 cut off. The small icon
    // fits a scaling of that result: 30 * 45 / 91 = 14.8, cut to 14, where the original picture
    // would give 15.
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
    // Requests are kept from one call to the next, so older ones have to go before exactly one can
    // be expected.
    KyMessageService::clearRequests();
    // The name is given without extension; the file's own is added, so this aims at taken.kav,
    // which exists. The refusal has to leave both files as they are.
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
    // Making the folder writes to the disk and loads no list; child() below does the loading and
    // so finds it.
    EXPECT_FALSE(root->foldersAreLoaded());
    KyContentFolder* made = child(root, QStringLiteral("made"));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(root->rename(QStringLiteral("other")));
    EXPECT_TRUE(made->rename(QStringLiteral("renamed")));
    // The object takes on the new name together with the directory, so made stays usable after the
    // rename.
    EXPECT_EQ(made->getFullPath(), dir + QStringLiteral("/renamed"));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/renamed")).isDir());
    touch(dir + QStringLiteral("/renamed/x.kav"));
    EXPECT_TRUE(made->containsFile(QStringLiteral("x.kav")));
    EXPECT_FALSE(made->containsFile(QStringLiteral("y.kav")));
}

TEST_F(KyContentFolderTest, APoserRuntimeIsFoundWhateverTheCaseOfItsFolders)
{
    // The folders as an installation spells them; the tree names them as the fixed table does.
    struct Case
    {
        const char* root;
        const char* libraries;
        const char* pose;
        const char* camera;
    };
    const Case cases[] = {
        {"PoserA", "Runtime/Libraries", "Pose", "Camera"},
        {"PoserB", "runtime/LIBRARIES", "POSE", "camera"},
        {"PoserC", "runtime/libraries", "pose", "CaMeRa"},
    };
    for (const Case& c : cases) {
        const QString root = place(QLatin1String(c.root));
        const QString libraries = root + QLatin1Char('/') + QLatin1String(c.libraries);
        // The camera folder is made before the pose folder, so neither the order of making nor the
        // alphabet explains the order expected below.
        place(QLatin1String(c.root) + QLatin1Char('/') + QLatin1String(c.libraries) + QLatin1Char('/') + QLatin1String(c.camera));
        place(QLatin1String(c.root) + QLatin1Char('/') + QLatin1String(c.libraries) + QLatin1Char('/') + QLatin1String(c.pose));
        touch(libraries + QLatin1Char('/') + QLatin1String(c.pose) + QStringLiteral("/wave.PZ2"));
        touch(libraries + QStringLiteral("/scene.pz3"));
        Folder poser(new KyContentFolder(root, KyContentFolder::POSER_TYPE, nullptr));
        ASSERT_EQ(folderNames(poser), (QStringList{QStringLiteral("pose"), QStringLiteral("camera")})) << c.root;
        KyContentFolder* pose = poser->getFirstFolder();
        KyContentFolder* camera = pose->getNext();
        EXPECT_EQ(pose->getLabel(), QStringLiteral("Poses"));
        EXPECT_EQ(camera->getLabel(), QStringLiteral("Camera"));
        // The path keeps the spelling found on disk, such as Runtime/Libraries/Pose for PoserA; on
        // a case-sensitive file system the table's spelling would open nothing.
        EXPECT_EQ(pose->getFullPath(), libraries + QLatin1Char('/') + QLatin1String(c.pose));
        EXPECT_EQ(camera->getFullPath(), libraries + QLatin1Char('/') + QLatin1String(c.camera));
        EXPECT_EQ(fileNames(pose), QStringList{QStringLiteral("wave.PZ2")}) << c.root;
        EXPECT_EQ(fileNames(poser), QStringList{QStringLiteral("scene.pz3")}) << c.root;
        KyTSharedPointer<KyContentFile> wave(pose->getFirstFile());
        EXPECT_EQ(wave->getFullPath(), libraries + QLatin1Char('/') + QLatin1String(c.pose) + QStringLiteral("/wave.PZ2"));
        // An unchanged disk is no change, whatever its spelling.
        EXPECT_FALSE(poser->foldersNeedUpdate(nullptr));
        EXPECT_FALSE(pose->filesNeedUpdate(nullptr));
    }
}

TEST_F(KyContentFolderTest, DotFoldersAndLinksAreNeverListedAndNamesSortIgnoringCase)
{
    const QString dir = place(QStringLiteral("listing"));
    const QString outside = place(QStringLiteral("outside"));
    for (const char* name : {"Beta", "alpha", ".config", "Gamma/.git", "Gamma/data"})
        place(QStringLiteral("listing/") + QLatin1String(name));
    ASSERT_TRUE(QFile::link(outside, dir + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(outside, dir + QStringLiteral("/Gamma/linked")));
    for (const char* name : {"b.ks", "A.ks", "c.kav", "model.obj", ".hidden.ks"})
        touch(dir + QLatin1Char('/') + QLatin1String(name));
    touch(outside + QStringLiteral("/far.ks"));
    // The name near.ks has an extension that a native folder lists, so being a link is all that
    // keeps it out.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/far.ks"), dir + QStringLiteral("/near.ks")));
    Folder root(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    // Sorting by character code would put Beta and Gamma before alpha, since capitals come first.
    EXPECT_EQ(folderNames(root), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    EXPECT_EQ(folderNames(child(root, QStringLiteral("Gamma"))), QStringList{QStringLiteral("data")});
    EXPECT_EQ(fileNames(root), (QStringList{QStringLiteral("A.ks"), QStringLiteral("b.ks"), QStringLiteral("c.kav")}));
}

TEST_F(KyContentFolderTest, AnImportFolderListsWhatARegisteredImporterReads)
{
    const QString dir = place(QStringLiteral("imports"));
    for (const char* name : {"model.OBJ", "scene.kav", "notes.txt"})
        touch(dir + QLatin1Char('/') + QLatin1String(name));
    KyContentTestImporter::registerOnce();
    Folder root(new KyContentFolder(dir, KyContentFolder::IMPORT_TYPE, nullptr));
    // The extension is matched whatever its case, and scene.kav, which a native folder would list,
    // is left out.
    EXPECT_EQ(fileNames(root), QStringList{QStringLiteral("model.OBJ")});
}

TEST_F(KyContentFolderTest, ThumbnailsComeFromThePictureBesideTheFileOrItsResourceFile)
{
    const QString dir = place(QStringLiteral("pictures"));
    Folder folder(new KyContentFolder(dir, KyContentFolder::POSER_TYPE, nullptr));
    // Without a main window there is no style to take a folder's picture from.
    EXPECT_TRUE(folder->getIcon().isNull());
    const auto picture = [&](const QString& name, int width, int height, QRgb colour) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(dir + QLatin1Char('/') + name, "PNG"));
    };
    picture(QStringLiteral("square.cr2.png"), 91, 91, qRgb(0, 255, 0));
    // Red is stored under the full name and blue under the name without extension; the case below
    // expects red, so the full name goes first.
    picture(QStringLiteral("both.cr2.png"), 10, 10, qRgb(255, 0, 0));
    picture(QStringLiteral("both.png"), 12, 12, qRgb(0, 0, 255));
    picture(QStringLiteral("plain.png"), 20, 10, qRgb(0, 0, 255));
    // A damaged picture gives way to the resource file.
    touch(dir + QStringLiteral("/broken.cr2.png"), QByteArray("\x89PNG\r\n\x1a\n garbage", 18));
    // Both get a 120x60 picture in a resource file: thumb has no PNG at all, broken has one that
    // cannot be read.
    for (const char* name : {"broken", "thumb"}) {
        QProcess writer;
        writer.start(QStringLiteral("/usr/bin/python3"),
                     {KyTestHome::sourceDir() + QStringLiteral("/tests/content/kyrsrwriter.py"),
                      dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".rsr"),
                      QStringLiteral("{\"width\": 120, \"height\": 60, \"alpha\": 255}")});
        // Also false when the script cannot be started, so a missing interpreter fails the test
        // here and not later at the icons.
        ASSERT_TRUE(writer.waitForFinished(30000));
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    }
    struct Case
    {
        const char* name;
        QSize icon;
        QSize small;
        // 0 means that there is no colour to compare and the icon just has to be opaque. It cannot
        // clash with a wanted colour, as qRgb() sets the alpha to 255.
        QRgb colour;
    };
    // The icon is shrunk to fit 91 but not enlarged, while the small one is fitted to 30 both
    // ways: 10x10 gives 30x30 and 20x10 gives 30x15. For 120x60 the icon is 91x45 and the small
    // one 14 high, as for the wide picture in FileLabelsKindsAndThumbnails.
    const Case cases[] = {
        {"square.cr2", {91, 91}, {30, 30}, qRgb(0, 255, 0)},
        {"both.cr2", {10, 10}, {30, 30}, qRgb(255, 0, 0)},
        {"plain.cr2", {20, 10}, {30, 15}, qRgb(0, 0, 255)},
        {"thumb.cr2", {91, 45}, {30, 14}, 0},
        {"broken.cr2", {91, 45}, {30, 14}, 0},
    };
    for (const Case& c : cases) {
        // None of these cr2 files exists on disk; a picture or resource file beside the place is
        // enough.
        KyContentFile file(QLatin1String(c.name), folder, nullptr);
        const QImage icon = file.getIcon().toImage();
        EXPECT_EQ(icon.size(), c.icon) << c.name;
        EXPECT_EQ(icon.depth(), 32) << c.name;
        EXPECT_EQ(file.getSmallIcon().size(), c.small) << c.name;
        if (c.colour)
            EXPECT_EQ(icon.pixel(c.icon.width() / 2, c.icon.height() / 2), c.colour) << c.name;
        else
            EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 255) << c.name;
    }
}

TEST_F(KyContentFolderTest, CopyingOntoTheSameDirectoryTouchesNothing)
{
    const QString dir = place(QStringLiteral("same"));
    touch(dir + QStringLiteral("/scene.kav"), "scene bytes");
    touch(dir + QStringLiteral("/scene.kav.png"), "thumb");
    Folder listed(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    // A drop makes a folder of its own for the same place, also through another spelling of it.
    Folder dropped(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    // Making sub lets the path with .. lead back to dir. Comparing the path texts would miss that
    // it is the same place, and a copy would then write the file over itself.
    Folder roundabout(new KyContentFolder(place(QStringLiteral("same/sub")) + QStringLiteral("/.."),
                                          KyContentFolder::NATIVE_TYPE, nullptr));
    KyTSharedPointer<KyContentFile> scene(new KyContentFile(QStringLiteral("scene.kav"), listed, nullptr));
    const QDateTime written = QFileInfo(dir + QStringLiteral("/scene.kav")).lastModified();
    for (KyContentFolder* target : {listed.getPointer(), dropped.getPointer(), roundabout.getPointer()}) {
        EXPECT_TRUE(target->copyFile(scene)) << target->getFullPath().toStdString();
        // Moving onto itself counts as success, yet the file has to stay: copying and then
        // deleting the source would lose it.
        EXPECT_TRUE(target->moveFile(scene)) << target->getFullPath().toStdString();
        EXPECT_EQ(KyTestHome::readFile(dir + QStringLiteral("/scene.kav")), QByteArray("scene bytes"));
        EXPECT_EQ(KyTestHome::readFile(dir + QStringLiteral("/scene.kav.png")), QByteArray("thumb"));
    }
    // An unchanged time shows that the file was not even rewritten with the same bytes.
    EXPECT_EQ(QFileInfo(dir + QStringLiteral("/scene.kav")).lastModified(), written);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(KyContentFolderTest, CompanionsFollowEachCopyMoveAndDeleteOnlyWhenThere)
{
    const QString from = place(QStringLiteral("companions/from"));
    const QString to = place(QStringLiteral("companions/to"));
    const QString last = place(QStringLiteral("companions/last"));
    // Companions are named either by adding to the full name or by replacing the extension, each
    // with png and rsr.
    const QStringList companions{QStringLiteral("x.cr2.png"), QStringLiteral("x.png"), QStringLiteral("x.cr2.rsr"),
                                 QStringLiteral("x.rsr")};
    touch(from + QStringLiteral("/x.cr2"), "figure");
    // Each companion contains its own name, so one copied under another's name fails the
    // comparison.
    for (const QString& name : companions)
        touch(from + QLatin1Char('/') + name, name.toUtf8());
    touch(from + QStringLiteral("/y.cr2"), "lonely");
    Folder source(new KyContentFolder(from, KyContentFolder::POSER_TYPE, nullptr));
    Folder target(new KyContentFolder(to, KyContentFolder::POSER_TYPE, nullptr));
    Folder end(new KyContentFolder(last, KyContentFolder::POSER_TYPE, nullptr));
    KyTSharedPointer<KyContentFile> x(new KyContentFile(QStringLiteral("x.cr2"), source, nullptr));
    KyTSharedPointer<KyContentFile> y(new KyContentFile(QStringLiteral("y.cr2"), source, nullptr));

    ASSERT_TRUE(target->copyFiles({x, y}));
    // With -s, cmp prints nothing and exits with 0 for equal files alone; a missing file gives
    // another code, so this checks existence too.
    const auto same = [](const QString& a, const QString& b) {
        return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
    };
    for (const QString& name : companions + QStringList{QStringLiteral("x.cr2")})
        EXPECT_TRUE(same(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) << name.toStdString();
    EXPECT_TRUE(same(from + QStringLiteral("/y.cr2"), to + QStringLiteral("/y.cr2")));
    // y has no companions, and none was made for it.
    EXPECT_EQ(QDir(to).entryList(QDir::Files).size(), 6);

    // The object x still belongs to the source folder, so the copy needs a file object of its own
    // in target.
    KyTSharedPointer<KyContentFile> copied(new KyContentFile(QStringLiteral("x.cr2"), target, nullptr));
    ASSERT_TRUE(end->moveFile(copied));
    for (const QString& name : companions + QStringList{QStringLiteral("x.cr2")}) {
        EXPECT_TRUE(same(from + QLatin1Char('/') + name, last + QLatin1Char('/') + name)) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(to + QLatin1Char('/') + name)) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(to + QStringLiteral("/y.cr2")));

    // Deleting takes the four companions along, so y.cr2 is all that remains. A second delete
    // reports false, as there is no file left.
    ASSERT_TRUE(x->deleteFile());
    EXPECT_TRUE(QDir(from).entryList(QDir::Files) == QStringList{QStringLiteral("y.cr2")});
    EXPECT_FALSE(x->deleteFile());
}

TEST_F(KyContentFolderTest, AFailedCopyLeavesNoPartialFileAndAFailedMoveKeepsItsSource)
{
    const QString from = place(QStringLiteral("failing/from"));
    const QString to = place(QStringLiteral("failing/to"));
    QByteArray big(200000, 'k');
    touch(from + QStringLiteral("/big.kav"), big);
    touch(from + QStringLiteral("/other.kav"), big);
    // This target exists already, so a failed move must neither damage it nor remove the source.
    touch(to + QStringLiteral("/other.kav"), "old bytes");
    Folder source(new KyContentFolder(from, KyContentFolder::NATIVE_TYPE, nullptr));
    Folder target(new KyContentFolder(to, KyContentFolder::NATIVE_TYPE, nullptr));
    KyTSharedPointer<KyContentFile> bigFile(new KyContentFile(QStringLiteral("big.kav"), source, nullptr));
    KyTSharedPointer<KyContentFile> other(new KyContentFile(QStringLiteral("other.kav"), source, nullptr));
    {
        // Writing fails as long as this object lives; the block ends it before the results are
        // looked at.
        KyAppWritesFail fail;
        EXPECT_FALSE(target->copyFile(bigFile));
        EXPECT_FALSE(target->moveFile(other));
    }
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("/big.kav")));
    EXPECT_EQ(KyTestHome::readFile(from + QStringLiteral("/other.kav")), big);
    EXPECT_EQ(KyTestHome::readFile(to + QStringLiteral("/other.kav")), QByteArray("old bytes"));
    // With hidden entries included, a temporary file left beside the target would show up as well.
    EXPECT_EQ(QDir(to).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("other.kav")});

    // A source that cannot be read gives nothing either.
    KyTSharedPointer<KyContentFile> gone(new KyContentFile(QStringLiteral("gone.kav"), source, nullptr));
    EXPECT_FALSE(target->copyFile(gone));
    EXPECT_FALSE(target->moveFile(gone));
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("/gone.kav")));
}

TEST_F(KyContentFolderTest, DeletingAFolderRemovesHiddenFilesAndLinksButFollowsNoLink)
{
    // The path is the lowest of three nested folders. The names with .. below put one hidden file
    // into deeper, one into inner and a plain one into doomed, so each level has something to
    // remove.
    const QString dir = place(QStringLiteral("doomed/inner/deeper"));
    const QString outside = place(QStringLiteral("kept"));
    for (const char* name : {"a.kav", "b.txt"})
        touch(outside + QLatin1Char('/') + QLatin1String(name));
    touch(dir + QStringLiteral("/.dotfile"));
    touch(dir + QStringLiteral("/../.hidden.kav"));
    touch(dir + QStringLiteral("/../../plain.kav"));
    // Walking through this link would delete a.kav and b.txt in kept; the link itself has to go
    // instead.
    ASSERT_TRUE(QFile::link(outside, dir + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/a.kav"), dir + QStringLiteral("/../filelink.kav")));
    const QString home = KyAppTest::home();
    // The home itself is the root, since a root cannot be deleted and doomed has to be a child for
    // that.
    Folder root(new KyContentFolder(home, KyContentFolder::NATIVE_TYPE, nullptr));
    KyContentFolder* doomed = child(root, QStringLiteral("doomed"));
    ASSERT_NE(doomed, nullptr);
    EXPECT_TRUE(doomed->deleteFolder());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/doomed")));
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), (QStringList{QStringLiteral("a.kav"), QStringLiteral("b.txt")}));
    EXPECT_FALSE(doomed->deleteFolder());
    EXPECT_FALSE(root->deleteFolder());
    EXPECT_TRUE(QFileInfo(home).isDir());
}

TEST_F(KyContentFolderTest, NamesThatLeaveTheFolderAreRefused)
{
    const QString dir = place(QStringLiteral("names/mapped"));
    place(QStringLiteral("names/mapped/sub"));
    touch(dir + QStringLiteral("/file.kav"));
    Folder root(new KyContentFolder(dir, KyContentFolder::NATIVE_TYPE, nullptr));
    KyContentFolder* sub = child(root, QStringLiteral("sub"));
    ASSERT_NE(sub, nullptr);
    KyTSharedPointer<KyContentFile> file(new KyContentFile(QStringLiteral("file.kav"), root, nullptr));
    // The level above root is listed before and after the attempts: ../x tried from root would
    // land in this listing, and so would ../../escape tried from sub.
    const QStringList before = QDir(dir + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Steps upward, the two dot names and both kinds of slash are refused for new folders, folder
    // renames and file renames alike. The backslash counts even where the system allows it in a
    // name.
    for (const char* name : {"../x", "a/b", ".", "..", "a\\b", "../../escape"}) {
        EXPECT_FALSE(root->addSubFolder(QLatin1String(name))) << name;
        EXPECT_FALSE(sub->addSubFolder(QLatin1String(name))) << name;
        EXPECT_FALSE(sub->rename(QLatin1String(name))) << name;
        EXPECT_FALSE(file->rename(QLatin1String(name))) << name;
    }
    EXPECT_EQ(QDir(dir + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("file.kav"), QStringLiteral("sub")}));
    EXPECT_TRUE(QDir(dir + QStringLiteral("/sub")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(sub->getFolderName(), QStringLiteral("sub"));
}
