// Poser paths turned into files in a core without interface, over a test home with two Poser
// content folders: the path forms, the order of the folders and of the texture steps, the search by
// name, and what nothing may reach.
#include "kypz3testsupport.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

class KyPz3PathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        first = KyTestHome::path() + QStringLiteral("/first");
        second = KyTestHome::path() + QStringLiteral("/second");
        QDir().mkpath(first);
        QDir().mkpath(second);
        kyApp->getContentMgr()->addPoserDirectory(KyTestHome::path() + QStringLiteral("/missing"));
        kyApp->getContentMgr()->addPoserDirectory(first);
        kyApp->getContentMgr()->addPoserDirectory(second);
        KyMessageService::clearRequests();
    }

    static QString put(const QString& path)
    {
        const QString relative = path.mid(KyTestHome::path().size() + 1);
        return KyPz3Test::write(relative, "v 0 0 0\n");
    }

    KyAppTestCore core;
    KyPz3Probe importer;
    QString first;
    QString second;
};

} // namespace

TEST_F(KyPz3PathTest, PathFormsTriedUnderEachContentFolderInOrder)
{
    enum Kind { Runtime, Texture, Geometry };
    struct Case
    {
        Kind kind;
        const char* path;
        // Files made before the call, relative to the home; the first is the one expected.
        QStringList files;
    };
    const Case cases[] = {
        {Runtime, ":Runtime:Geometries:manikin:manikin.obj", {"second/Runtime/Geometries/manikin/manikin.obj"}},
        {Runtime, ":Runtime:Geometries:manikin:manikin.obj",
         {"first/Runtime/Geometries/manikin/manikin.obj", "second/Runtime/Geometries/manikin/manikin.obj"}},
        // A capital R is no marker: everything after the drive letter is the runtime path.
        {Geometry, "C:\\Poser\\Runtime\\Geometries\\a.obj",
         {"second/Poser/Runtime/Geometries/a.obj", "first/Runtime/Geometries/a.obj"}},
        {Geometry, "c:\\poser\\runtime\\geometries\\b.obj",
         {"second/runtime/geometries/b.obj", "first/poser/runtime/geometries/b.obj"}},
        {Geometry, ":Runtime:Geometries:g.obj", {"first/Runtime/Geometries/g.obz"}},
        {Texture, "D:\\Stuff\\RUNTIME\\Textures\\skin1.jpg", {"first/RUNTIME/Textures/skin1.jpg"}},
        {Texture, "skin2.jpg", {"second/Runtime/skin2.jpg", "first/Runtime/Textures/x/skin2.jpg"}},
        {Texture, "skin3.jpg", {"second/Runtime/Textures/skin3.jpg", "first/Runtime/Textures/x/skin3.jpg"}},
        {Texture, ":skin4.jpg", {"first/Runtime/Reflection Maps/skin4.jpg", "first/a/skin4.jpg"}},
        // By name, depth first: the deeper file of the first subfolder wins over a shallower one of the next.
        {Texture, "skin5.jpg", {"first/a/z/skin5.jpg", "first/b/skin5.jpg", "second/c/skin5.jpg"}},
        {Texture, ":Runtime:Textures:People:skin6.jpg", {"second/deep/er/skin6.jpg"}},
    };
    for (const Case& c : cases) {
        for (const QString& file : c.files)
            put(KyTestHome::path() + QLatin1Char('/') + file);
        QString resolved;
        const QString path = QString::fromLatin1(c.path);
        bool found = false;
        switch (c.kind) {
        case Runtime:
            found = importer.resolveRuntimePath(path, resolved, true);
            break;
        case Texture:
            found = importer.resolveTexturePath(path, resolved, true);
            break;
        case Geometry:
            found = importer.resolveGeometryPath(path, resolved, true);
            break;
        }
        EXPECT_TRUE(found) << c.path;
        EXPECT_EQ(resolved, KyTestHome::path() + QLatin1Char('/') + c.files.first()) << c.path;
        for (const QString& file : c.files)
            QFile::remove(KyTestHome::path() + QLatin1Char('/') + file);
    }
    EXPECT_EQ(KyMessageService::requests().size(), 0) << "nothing was asked";
}

TEST_F(KyPz3PathTest, NothingOutsideTheFoldersAndNoQuestionWithoutAnInterface)
{
    put(KyTestHome::path() + QStringLiteral("/secret.obj"));
    QDir().mkpath(first + QStringLiteral("/Runtime"));
    put(KyTestHome::path() + QStringLiteral("/textures/secret.jpg"));
    // A folder link back up the tree is walked once.
    ASSERT_TRUE(QFile::link(first, first + QStringLiteral("/loop")));
    QString resolved;
    EXPECT_FALSE(importer.resolveRuntimePath(QStringLiteral(":Runtime:..:..:secret.obj"), resolved, true));
    EXPECT_FALSE(importer.resolveGeometryPath(QStringLiteral("..\\secret.obj"), resolved, true));
    EXPECT_FALSE(importer.resolveTexturePath(QStringLiteral(":..:textures:secret.jpg"), resolved, true));
    EXPECT_FALSE(importer.resolveTexturePath(QStringLiteral(".."), resolved, true));
    EXPECT_FALSE(importer.resolveTexturePath(QStringLiteral("nowhere.jpg"), resolved, true));
    EXPECT_FALSE(importer.resolveGeometryPath(QStringLiteral(":Runtime:Geometries:nowhere.obj"), resolved, true));
    EXPECT_FALSE(importer.findInContentFolders(QString(), resolved));
    EXPECT_TRUE(resolved.isEmpty());
    // No question and no file dialog: a dialog answered by default would give its start folder.
    EXPECT_EQ(KyPz3Test::countRequests(KyMessageService::MessageBox, QStringLiteral("Unable to locate file")), 0);
    EXPECT_EQ(KyMessageService::requests().size(), 0);

    // Taken as written only with a drive letter, and then as it is.
    put(KyTestHome::path() + QStringLiteral("/C:/abs/file.obj"));
    EXPECT_TRUE(importer.resolveRuntimePath(KyTestHome::path() + QStringLiteral("/C:\\abs\\file.obj"), resolved, false));
    EXPECT_EQ(resolved, KyTestHome::path() + QStringLiteral("/C:/abs/file.obj"));
}
