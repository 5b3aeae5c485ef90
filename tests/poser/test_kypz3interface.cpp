// The Poser importer in a core with an interface: the node chooser of a pose, the questions and the
// file dialog of a missing file with what the answers teach the rest of the import, a light set
// imported through the import manager from the loaded plug-in, the camera a scene file points the
// active view at, a figure drawn in the view, and the limits question of a pose.
#include "kyobjimporter.h"
#include "kypz3testsupport.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "content/kycontentmgr.h"
#include "elements/kybone.h"
#include "elements/kycamera.h"
#include "elements/kydistantlight.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyimportmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kynodedlg.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"
#include "shapes/kyshape.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include "kytreepaths.h"

namespace {

// Starts a core with an interface and runs the body inside it. An ASSERT in the body returns only
// from its own lambda, so the core still shuts down in the normal way.
void kyPz3WithWindow(const std::function<void()>& body)
{
    KyAppTestCore core({}, true, false);
    // Set from inside the run, so that a core that never gets as far as calling the function fails
    // the test instead of passing with nothing checked.
    bool ran = false;
    core.run([&] {
        ran = true;
        ASSERT_NE(kyApp->getInterface(), nullptr);
        // Queued answers and recorded requests belong to the message service as a whole, not to
        // one test, so leftovers would be taken for this test's own.
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        body();
    });
    EXPECT_TRUE(ran);
}


// The one frame of a render, put together from the blocks it comes in.
class KyPz3Frame : public KyRenderHandler
{
public:
    // The white fill stands for background, so any area that no block covers is not counted as
    // part of the figure.
    explicit KyPz3Frame(const QSize& size) : image(size, QImage::Format_ARGB32) { image.fill(Qt::white); }

    void beginRender() override {}
    void finishRender() override {}
    void beginFrame(int) override {}
    void finishFrame() override {}
    // May be called many times for one frame. Each block is painted at its own position, and
    // blocks without data or without an area are skipped.
    void passData(const KyRenderData& data) override
    {
        if (!data.data() || data.getWidth() <= 0 || data.getHeight() <= 0)
            return;
        // This QImage only wraps the renderer's buffer and copies nothing, so it must be drawn
        // before the call returns. At four bytes a pixel the rows need no padding.
        const QImage block(data.data(), data.getWidth(), data.getHeight(), QImage::Format_ARGB32);
        // The temporary painter ends with the statement, which leaves the image free for the next
        // block. Blocks are blended over what is there, so fully transparent pixels stay white.
        QPainter(&image).drawImage(data.getX(), data.getY(), block);
    }
    QSize getSize() const override { return image.size(); }
    int getStartingTime() const override { return 0; }
    int getNumFrames() const override { return 1; }

    QImage image;
};

} // namespace

TEST(KyPz3Interface, APoseWithNothingSelectedAsksForANode)
{
    kyPz3WithWindow([] {
        KyPz3Test::addNode(new KyNode, QStringLiteral("first"));
        KyNode* second = KyPz3Test::addNode(new KyNode, QStringLiteral("second"));
        // Both the selection and the primary selection are emptied, because a pose asks for a node
        // only when it has none to go onto.
        kyScene->selectAllNodes(false);
        kyScene->setPrimarySelection(nullptr);
        ASSERT_EQ(kyScene->getPrimarySelection(), nullptr);
        // The script command lacks its file name on purpose. The error it logs shows whether the
        // importer read the file at all.
        const QString pose = KyPz3Test::write(QStringLiteral("wave.pz2"), "readScript\n");
        const QString errorText = QStringLiteral("No script name was specified on line 1 in ") + pose;
        KyPz3Probe importer;

        // Not answered: cancelled, nothing read.
        EXPECT_EQ(importer.import(pose), 0u);
        // No answer is queued, so the request is only recorded and counts as cancelled. The import
        // returns 0 in that case too, so the return value alone does not tell a cancelled import
        // from a finished one.
        EXPECT_EQ(KyPz3Test::countRequests(KyMessageService::Dialog, QStringLiteral("Select an item from the scene")), 1);
        EXPECT_EQ(kyScene->getPrimarySelection(), nullptr);
        EXPECT_TRUE(KyPz3Test::logLinesContaining(errorText).isEmpty());

        // The real dialog lists every node of the scene; the one picked becomes the primary selection.
        KyMessageService::setInteractive(true);
        // Starts at -1 so that a dialog that never opened can be told from one with an empty list.
        int rows = -1;
        QString title;
        // Has to be set up before the import, which does not return until the dialog is closed.
        // The function finds the dialog, picks a row and accepts it.
        KyAppTest::whenModal([&](QWidget* modal) {
            auto* chooser = qobject_cast<KyNodeDlg*>(modal);
            ASSERT_NE(chooser, nullptr);
            title = chooser->windowTitle();
            auto* tree = chooser->findChild<QTreeWidget*>(QStringLiteral("NodeList"));
            ASSERT_NE(tree, nullptr);
            rows = 0;
            // The iterator also visits nested rows, so child nodes are counted along with the top
            // level.
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                ++rows;
            const QList<QTreeWidgetItem*> rowsOfSecond =
                tree->findItems(second->getLabel(), Qt::MatchExactly | Qt::MatchRecursive);
            // Exactly one row may carry the label, otherwise the pick below could be another node.
            ASSERT_EQ(rowsOfSecond.size(), 1);
            tree->setCurrentItem(rowsOfSecond.first());
            // The file's error after it must not wait for a real box.
            KyMessageService::setInteractive(false);
            static_cast<QDialog*>(chooser)->accept();
        });
        EXPECT_EQ(importer.import(pose), 0u);
        KyMessageService::setInteractive(false);
        EXPECT_EQ(title, QStringLiteral("Select an item from the scene"));
        // One row for each node of the scene, none left out or filtered.
        EXPECT_EQ(rows, kyScene->getNumNodes());
        EXPECT_EQ(kyScene->getPrimarySelection(), second);
        EXPECT_EQ(KyPz3Test::logLinesContaining(errorText).size(), 1) << "the file was read";

        // Light and camera sets never ask.
        kyScene->selectAllNodes(false);
        // The chooser has just made "second" the primary selection. Without clearing it the light
        // and camera sets would have a node anyway, and the check that they do not ask would prove
        // nothing.
        kyScene->setPrimarySelection(nullptr);
        KyMessageService::clearRequests();
        for (const char* name : {"set.lt2", "set.cm2"})
            EXPECT_EQ(importer.import(KyPz3Test::write(QString::fromLatin1(name), "* set\nactor UNIVERSE\n")), 0u) << name;
        EXPECT_EQ(KyPz3Test::countRequests(KyMessageService::Dialog, QStringLiteral("Select an item from the scene")), 0);
    });
}

// A map of an OBJ file's library that is not there is asked for, as every missing texture is; the
// file the user locates becomes the map.
TEST(KyPz3Interface, AMissingMapOfAMaterialLibraryIsAskedFor)
{
    kyPz3WithWindow([] {
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // Folder and file names contain spaces, here and in the map_Kd line, so the importer must
        // take the rest of that line as one name and not stop at the first space.
        const QString found = KyTestHome::path() + QStringLiteral("/elsewhere/my skin.png");
        QDir().mkpath(QFileInfo(found).absolutePath());
        ASSERT_TRUE(picture.save(found));
        KyPz3Test::write(QStringLiteral("lib/box.mtl"), "newmtl skin\nmap_Kd tex dir/my skin.png\n");
        const QString obj = KyPz3Test::write(QStringLiteral("lib/box.obj"), "mtllib box.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\n");
        // Answers are used up in the order they are queued: button 0 for the question, then the
        // path for the file dialog that follows.
        KyMessageService::queueAnswer(0);
        KyMessageService::queueTextAnswer(found);
        KyShape* shape = nullptr;
        KyObjImporter importer;
        KyFileIOSettings options;
        // With the default options the importer reads the material library, unlike the geometry
        // sources of figures, which switch IncludeMtllib off.
        importer.getDefaultOptions(options);
        ASSERT_EQ(importer.readShapeFile(obj, &shape, options), 0u);
        // The caller owns the shape that was read, so it is held here and deleted at the end of
        // the test.
        const std::unique_ptr<KyShape> held(shape);
        const QList<KyMessageService::Request> requests = KyMessageService::requests();
        ASSERT_GE(requests.size(), 1);
        EXPECT_EQ(requests.at(0).caption, QStringLiteral("Unable to locate file"));
        // The message shows the name as the library spells it, with its relative folder.
        EXPECT_EQ(requests.at(0).text, QStringLiteral("Could not find file: tex dir/my skin.png"));
        auto* skin = qobject_cast<KyDefaultMaterial*>(shape->findMaterial(QStringLiteral("skin")));
        ASSERT_NE(skin, nullptr);
        ASSERT_NE(skin->getColorMap(), nullptr);
        // Cleaned first, so that only the file matters and not how its path is spelled.
        EXPECT_EQ(QDir::cleanPath(skin->getColorMap()->getFilename()), found);
    });
}

TEST(KyPz3Interface, AMissingFileIsAskedForAndTeachesTheRestOfTheImport)
{
    kyPz3WithWindow([] {
        const QString home = KyTestHome::path();
        // The content folder is known but holds none of the files, so each lookup below must come
        // from an answer or from a folder learnt from one.
        kyApp->getContentMgr()->addPoserDirectory(home + QStringLiteral("/content"));
        QDir().mkpath(home + QStringLiteral("/content"));
        KyPz3Probe importer;
        importer.setLocateFolder(home + QStringLiteral("/start"));
        QString resolved;

        // Located inside a tree ending in the requested runtime path: the folder before it is a root.
        const QString tree = home + QStringLiteral("/Elsewhere");
        // The folder is spelled "RUNTIME" while the request says "Runtime". The tree must be
        // recognised all the same, and the resolved path keeps the spelling of the picked file.
        const QString picked = KyPz3Test::write(QStringLiteral("Elsewhere/RUNTIME/Geometries/a.obj"), "v 0 0 0\n");
        KyPz3Test::write(QStringLiteral("Elsewhere/Runtime/Textures/skin.jpg"), "jpg");
        KyMessageService::queueAnswer(0);
        KyMessageService::queueTextAnswer(picked);
        // Poser separates folders with colons. The request becomes "/Runtime/Geometries/a.obj",
        // which is also the form the message shows.
        EXPECT_TRUE(importer.resolveGeometryPath(QStringLiteral(":Runtime:Geometries:a.obj"), resolved, true));
        EXPECT_EQ(resolved, picked);
        QList<KyMessageService::Request> requests = KyMessageService::requests();
        // One answered question makes two requests: the message box with its buttons, then the
        // file dialog opened by "Locate".
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests.at(0).kind, KyMessageService::MessageBox);
        EXPECT_EQ(requests.at(0).icon, KyMessageService::Warning);
        EXPECT_EQ(requests.at(0).caption, QStringLiteral("Unable to locate file"));
        EXPECT_EQ(requests.at(0).text,
                  QStringLiteral("Cannot find a file for \"/Runtime/Geometries/a.obj\".\n\nTo avoid seeing this "
                                 "message, make sure that the Poser content directories are set up correctly"));
        EXPECT_EQ(requests.at(0).buttons,
                  (QStringList{QStringLiteral("Locate"), QStringLiteral("Skip"), QStringLiteral("Stop Asking")}));
        EXPECT_EQ(requests.at(0).defaultButton, 0);
        // Closing the box with Escape counts as "Skip", so it gives up this one file and the
        // import goes on asking about others.
        EXPECT_EQ(requests.at(0).escapeButton, 1);
        EXPECT_EQ(requests.at(1).kind, KyMessageService::OpenFile);
        EXPECT_EQ(requests.at(1).caption, QStringLiteral("Please locate the file: a.obj"));
        EXPECT_EQ(requests.at(1).buttons, QStringList{QStringLiteral("OBJFile (*.obj)")});
        // The dialog starts in the locate folder with the wanted file name filled in.
        EXPECT_EQ(requests.at(1).defaultText, home + QStringLiteral("/start/a.obj"));
        // Taking "/Runtime/Geometries/a.obj" off the end of the picked path leaves
        // ".../Elsewhere". That folder is kept as a root, below which whole runtime paths are
        // looked up.
        EXPECT_EQ(importer.searchFolders(), QStringList{tree});
        EXPECT_EQ(importer.searchFolderRoots(), QList<bool>{true});

        // A later file of the same tree is found there without asking.
        KyMessageService::clearRequests();
        // The root was learnt from a geometry but serves textures too:
        // "/Runtime/Textures/skin.jpg" is appended to it and the file is found.
        EXPECT_TRUE(importer.resolveTexturePath(QStringLiteral(":Runtime:Textures:skin.jpg"), resolved, true));
        EXPECT_EQ(resolved, tree + QStringLiteral("/Runtime/Textures/skin.jpg"));
        EXPECT_TRUE(KyMessageService::requests().isEmpty());

        // A file of another name: its folder is searched by file name, whatever folders follow.
        const QString other = KyPz3Test::write(QStringLiteral("other/renamed.obj"), "v 0 0 0\n");
        KyPz3Test::write(QStringLiteral("other/c.obj"), "v 0 0 0\n");
        KyMessageService::queueAnswer(0);
        KyMessageService::queueTextAnswer(other);
        // The picked "renamed.obj" does not end in the requested path, so no root can be derived.
        // The file itself is accepted, and its folder is remembered as a plain one.
        EXPECT_TRUE(importer.resolveGeometryPath(QStringLiteral(":Runtime:Geometries:b.obj"), resolved, true));
        EXPECT_EQ(resolved, other);
        // The fallback value is true, so a list without a second entry fails here as well.
        EXPECT_EQ(importer.searchFolderRoots().value(1, true), false);
        KyMessageService::clearRequests();
        EXPECT_TRUE(importer.resolveGeometryPath(QStringLiteral(":Runtime:Geometries:deep:c.obj"), resolved, true));
        // The requested path has a folder "deep" that does not exist below "other". In a folder
        // that is not a root only the file name counts, so c.obj is found directly in it.
        EXPECT_EQ(resolved, home + QStringLiteral("/other/c.obj"));
        EXPECT_TRUE(KyMessageService::requests().isEmpty());

        // Skip asks again next time; "Stop Asking" silences the rest of the import.
        KyMessageService::queueAnswer(1);
        // Answer 1 is the "Skip" button: the lookup fails, but asking stays switched on.
        EXPECT_FALSE(importer.resolveGeometryPath(QStringLiteral(":Runtime:none1.obj"), resolved, true));
        KyMessageService::queueAnswer(2);
        // Answer 2 is "Stop Asking". Given for a texture, it must also silence geometry lookups,
        // as the two calls after it show.
        EXPECT_FALSE(importer.resolveTexturePath(QStringLiteral("none2.jpg"), resolved, true));
        EXPECT_FALSE(importer.keepAsking());
        EXPECT_FALSE(importer.resolveGeometryPath(QStringLiteral(":Runtime:none3.obj"), resolved, true));
        EXPECT_FALSE(importer.resolveTexturePath(QStringLiteral("none4.jpg"), resolved, true));
        // Four lookups failed but only two asked: none1 and none2 did, none3 and none4 came after
        // "Stop Asking".
        EXPECT_EQ(KyPz3Test::countRequests(KyMessageService::MessageBox, QStringLiteral("Unable to locate file")), 2);
        // The total is also two, so neither refusal opened a file dialog.
        EXPECT_EQ(KyMessageService::requests().size(), 2);

        // The next import asks again, and has forgotten the folders it learnt.
        EXPECT_EQ(importer.import(KyPz3Test::write(QStringLiteral("next.cr2"), "* next\nactor UNIVERSE\n")), 0u);
        // Starting an import resets the state of the one before: asking is on again and the learnt
        // folders are gone.
        EXPECT_TRUE(importer.keepAsking());
        EXPECT_TRUE(importer.searchFolders().isEmpty());
        KyMessageService::clearRequests();
        KyMessageService::queueAnswer(1);
        // The same request succeeded above through the folder "other". That it now asks shows that
        // the folder is really no longer searched.
        EXPECT_FALSE(importer.resolveGeometryPath(QStringLiteral(":Runtime:Geometries:deep:c.obj"), resolved, true));
        EXPECT_EQ(KyPz3Test::countRequests(KyMessageService::MessageBox, QStringLiteral("Unable to locate file")), 1);

        // An image is asked for with the image dialog, by its file name.
        KyMessageService::clearRequests();
        KyMessageService::queueAnswer(0);
        KyMessageService::queueTextAnswer(QString());
        EXPECT_FALSE(importer.resolveTexturePath(QStringLiteral("C:\\maps\\none5.jpg"), resolved, true));
        requests = KyMessageService::requests();
        ASSERT_EQ(requests.size(), 2);
        // The first 32 characters end one letter short of the full name none5.jpg. They are enough
        // to show that the Windows folders in front of the name were dropped.
        EXPECT_EQ(requests.at(0).text.left(32), QStringLiteral("Cannot find a file for \"none5.jp"));
        EXPECT_EQ(requests.at(1).kind, KyMessageService::OpenFile);
        EXPECT_EQ(requests.at(1).caption, QStringLiteral("Open Image"));
    });
}

TEST(KyPz3Interface, ALightSetThroughTheImportManagerIsOneUndoStep)
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    // The plug-in must be in its folder before the core starts, so the copy is made outside the
    // function that runs within the core.
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_PZ3_PLUGIN), folder + QStringLiteral("/kypz3importer.so")));
    kyPz3WithWindow([] {
        // Makes sure that the copied plug-in was loaded, since the import manager depends on it
        // for this file type.
        ASSERT_EQ(kyApp->getNumPlugins(), 1);
        // The set contains no light of its own, so after the import the scene should have none: a
        // light set replaces the lights that were there.
        const QString plain = KyPz3Test::write(QStringLiteral("set/lights.lt2"), "version\n{\nnumber 4\n}\n* lights\nactor UNIVERSE\n");
        const QString compressed = KyPz3Test::gzip(plain, QStringLiteral("lights.ltz"));
        KyPz3Test::addNode(new KyDistantLight, QStringLiteral("old1"));
        KyPz3Test::addNode(new KyDistantLight, QStringLiteral("old2"));
        ASSERT_EQ(kyScene->getNumLights(), 2);
        // Counted after the two lights are added, so that the difference below comes from the
        // import alone.
        const int steps = kyUndoStack->getNumUndoItems();

        EXPECT_EQ(kyApp->getImportMgr()->readFile(compressed), 0u);
        EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("Importing lights.ltz ...")).size(), 1);
        EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("Imported: lights.ltz")).size(), 1);
        EXPECT_EQ(kyScene->getNumLights(), 0);
        // Removing two lights and reading the file add a single step, captioned with the file
        // name, and one undo brings both lights back.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("\"lights.ltz\""));
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(kyScene->getNumLights(), 2);
        EXPECT_NE(kyScene->findLight(QStringLiteral("old1")), nullptr);
    });
}

TEST(KyPz3Interface, ASceneDocumentPointsTheActiveViewAtItsCamera)
{
    kyPz3WithWindow([] {
        KyViewportMgr* viewports = kyApp->getInterface()->getViewportMgr();
        ASSERT_NE(viewports, nullptr);
        Ky3DViewport* view = viewports->getActiveViewport()->get3DViewport();
        // Starts from a known camera, so that the first case has to change the view to pass.
        view->setCamera(viewports->getViewCamera(0));
        KyPz3Probe importer;
        // In order: each file's camera, or the one before when the file names none a view can show.
        const struct
        {
            const char* file;
            QByteArray text;
            const char* shown;
        } cases[] = {
            {"top.pz3", "actor UNIVERSE\ndoc\n{\nuseCamera TOP_CAMERA\n}\n", "Top View"},
            {"shadow.pz3", "actor UNIVERSE\ndoc\n{\nuseCamera SHADOW_1\n}\n", "Top View"},
            {"side.pz3", "actor UNIVERSE\ndoc\n{\nuseCamera SIDE_CAMERA\n}\n", "Left View"},
            {"nobody.pz3", "actor UNIVERSE\ndoc\n{\nuseCamera NO_SUCH_CAMERA\n}\n", "Left View"},
            {"mine.pz3", "camera MY_CAM\n{\n}\ndoc\n{\nuseCamera MY_CAM\n}\n", "MY_CAM"},
        };
        // The cases depend on their order. "shadow.pz3" names a camera no view can show and so
        // keeps the "Top View" of the case before it, and "nobody.pz3" keeps "Left View" in the
        // same way.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            ASSERT_EQ(importer.import(KyPz3Test::write(QString::fromLatin1(c.file), c.text)), 0u);
            ASSERT_NE(view->getCamera(), nullptr);
            EXPECT_EQ(view->getCamera()->objectName(), QLatin1String(c.shown));
        }
        // The view cameras are the manager's own, the named one is the scene's.
        EXPECT_EQ(view->getCamera(), kyScene->findCamera(QStringLiteral("MY_CAM")));
        ASSERT_EQ(importer.import(KyPz3Test::write(QStringLiteral("top2.pz3"), "actor UNIVERSE\ndoc\n{\nuseCamera TOP_CAMERA\n}\n")), 0u);
        EXPECT_EQ(view->getCamera(), viewports->getViewCameraOfType(KyCamera::TOP_CAMERA));
    });
}

TEST(KyPz3Interface, AnImportedFigureIsDrawnInTheViewport)
{
    kyPz3WithWindow([] {
        KyPz3Test::usePoserFolder();
        // Three quads up the figure, one per body part, facing the front view (the view lights
        // both sides of a face; a second face the other way over the same corners would leave
        // them without a normal).
        KyPz3Test::writeContent(QStringLiteral("Runtime/Geometries/man/man.obj"),
                                "v -0.1 0.35 0\nv 0.1 0.35 0\nv 0.1 0.5 0\nv -0.1 0.5 0\n"
                                "v 0.1 0.6 0\nv -0.1 0.6 0\nv 0.1 0.75 0\nv -0.1 0.75 0\n"
                                "g hip\nusemtl skin\nf 1 2 3 4\n"
                                "g chest\nf 4 3 5 6\n"
                                "g head\nf 6 5 7 8\n");
        KyViewportMgr* viewports = kyApp->getInterface()->getViewportMgr();
        Ky3DViewport* view = viewports->getActiveViewport()->get3DViewport();
        // Nothing can be captured until the viewport is ready to draw, which may be some time
        // after the window opens.
        ASSERT_TRUE(KyAppTest::waitFor([view]() { return view->isValid(); }));
        view->setCamera(QStringLiteral("Front View"));
        // Floor, axes and aspect frame are switched off and the background is white, so that only
        // the figure can add orange pixels.
        view->setFloorStyle(Ky3DViewport::NO_FLOOR);
        view->setAxesOn(false);
        view->setAspectOn(false);
        view->setBackground(Qt::white);

        // The skin's orange, however the light falls on it: much more red than blue.
        const auto orangePixels = [](const QImage& image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    // A pixel of red 200, green 120 and blue 40 counts, since 200 is above both
                    // 100 and 130. White and greys never do, because their red is no higher than
                    // the other two.
                    count += qRed(p) > qBlue(p) + 60 && qRed(p) > qGreen(p) + 10 ? 1 : 0;
                }
            }
            return count;
        };
        // The empty view must give a count of zero. Otherwise the count after the import could
        // come from something other than the figure.
        const QImage before = view->captureImage();
        ASSERT_FALSE(before.isNull());
        EXPECT_EQ(orangePixels(before), 0);

        // The figure node carries an object without vertices, as figure files give it their BODY.
        QByteArray figure = KyPz3Test::manFigure();
        // The replacement does nothing if the text is not found, so the pattern must match what
        // manFigure() writes exactly, tabs and line ends included.
        figure.replace("actor BODY:1\n\t{\n\tname BODY\n\tparent UNIVERSE\n",
                       "actor BODY:1\n\t{\n\tname BODY\n\tparent UNIVERSE\n\tgeomCustom\n\t\t{\n\t\tnumbVerts 0\n"
                       "\t\tnumbTVerts 0\n\t\tnumbTSets 0\n\t\tnumbElems 0\n\t\tnumbSets 0\n\t\t}\n");
        KyPz3Probe importer;
        ASSERT_EQ(importer.import(KyPz3Test::write(QStringLiteral("man.cr2"), figure)), 0u);
        QListIterator<KySkeleton*> figures = kyScene->skeletonListIterator();
        ASSERT_TRUE(figures.hasNext());
        KySkeleton* man = figures.next();
        // The object from the empty geomCustom block has to be there, because framing a figure
        // node that carries an object without vertices is part of what is tested.
        ASSERT_NE(man->getObject(), nullptr);
        // Selected as the user selects a figure to import motion onto, then framed as the menu
        // command frames it.
        kyScene->selectAllNodes(false);
        // The frame command works on the selection, so the figure is the only thing selected.
        man->select(true);
        KyAction* frame = kyApp->getInterface()->getActionMgr()->findAction(QStringLiteral("KyFrameCameraAction"));
        ASSERT_NE(frame, nullptr);
        // The command is not told which view to use, so the view captured below must still be the
        // active one.
        ASSERT_EQ(viewports->getActiveViewport()->get3DViewport(), view);
        frame->trigger();
        const QImage after = view->captureImage();
        ASSERT_EQ(after.size(), before.size());
        // The framed figure covers a good part of the view, and of a render of it.
        EXPECT_GT(orangePixels(after), after.width() * after.height() / 50);
        KyPz3Frame render(after.size());
        // The render comes in through passData and is judged by the same measure, so the figure
        // must show in a render and not only in the live view.
        ASSERT_TRUE(view->hardwareRender(&render));
        EXPECT_GT(orangePixels(render.image), render.image.width() * render.image.height() / 50);
    });
}

TEST(KyPz3Interface, RotationKeysBeyondTheLimitsAskOnce)
{
    kyPz3WithWindow([] {
        KyPz3Test::usePoserFolder();
        KyPz3Test::writeMan();
        // The figure clamps hip's and chest's X and the head's Y rotation; the pose keys hip and
        // chest beyond ±180.
        const QByteArray limited = "min -180\nmax 180\nforceLimits 1\n";
        // These blocks name actors the figure already has and are appended to its file, adding
        // limits to channels that exist and creating no new body parts.
        const QByteArray extra = "actor hip:1\n{\nchannels\n{\nrotateX x\n{\n" + limited + "}\n}\n}\n"
                                 "actor chest:1\n{\nchannels\n{\nrotateX x\n{\n" + limited + "}\n}\n}\n"
                                 "actor head:1\n{\nchannels\n{\nrotateY y\n{\n" + limited + "}\n}\n}\n";
        const QByteArray pose = "actor hip\n{\nchannels\n{\nrotateX x\n{\nkeys\n{\nk 0 200\n}\n}\n}\n}\n"
                                "actor chest\n{\nchannels\n{\nrotateX x\n{\nkeys\n{\nk 0 -300\n}\n}\n}\n}\n";
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        ASSERT_NE(settings, nullptr);
        struct Case
        {
            int remembered;
            // Left empty where the setting decides alone, so that no unused answer is queued.
            std::optional<int> answer;
            int asked;
            bool clamped;
        };
        // With setting 0 the user is asked: accepting switches the limits off, rejecting keeps
        // them. Setting 1 switches them off and setting 2 keeps them, both without asking.
        const Case cases[] = {{0, QDialog::Accepted, 1, false}, {0, QDialog::Rejected, 1, true}, {1, std::nullopt, 0, false},
                              {2, std::nullopt, 0, true}};
        int figures = 0;
        for (const Case& c : cases) {
            settings->setIntValue(QStringLiteral("DefaultLimitsAction"), c.remembered);
            // An answer left over from an earlier round would be taken for this round's, and old
            // requests would spoil the count.
            KyMessageService::clearAnswers();
            KyMessageService::clearRequests();
            if (c.answer)
                KyMessageService::queueAnswer(*c.answer);
            KyPz3Probe importer;
            ASSERT_EQ(importer.import(KyPz3Test::write(QStringLiteral("man.cr2"), KyPz3Test::manFigure(1) + extra)), 0u);
            KySkeleton* figure = nullptr;
            // Figures of earlier rounds stay in the scene. Walking to the end of the list picks
            // the one just imported.
            QListIterator<KySkeleton*> it = kyScene->skeletonListIterator();
            while (it.hasNext())
                figure = it.next();
            ASSERT_NE(figure, nullptr);
            // The pose goes onto the primary selection. Without it the importer would ask for a
            // node first.
            kyScene->setPrimarySelection(figure);
            ASSERT_EQ(importer.import(KyPz3Test::write(QStringLiteral("reach.pz2"), pose)), 0u);
            // Hip and chest both go beyond their limits, yet one question covers the whole pose.
            EXPECT_EQ(KyPz3Test::countRequests(KyMessageService::Dialog, QStringLiteral("Pose outside of limits")), c.asked);
            ++figures;
            QList<KyBone*> bones;
            figure->getAllBones(bones);
            ASSERT_EQ(bones.size(), 3);
            for (const KyBone* bone : std::as_const(bones)) {
                // All three axes of each of the three bones are checked, so switching the limits
                // off must also reach the head's Y rotation, which the pose does not touch.
                for (const KyFloatProperty* rotation : {bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl()}) {
                    // What the file clamped stays clamped when the limits stay; switched off, no
                    // rotation of any bone is clamped.
                    const bool fileClamped = (rotation == bone->getXRotControl() && bone->objectName() != QLatin1String("head"))
                                             || (rotation == bone->getYRotControl() && bone->objectName() == QLatin1String("head"));
                    if (!c.clamped)
                        EXPECT_FALSE(rotation->isClamped()) << bone->objectName().toStdString();
                    else if (fileClamped)
                        EXPECT_TRUE(rotation->isClamped()) << bone->objectName().toStdString();
                }
            }
            // A kept limit holds the key to it.
            EXPECT_FLOAT_EQ(float(figure->findBone(QStringLiteral("hip"))->getXRotControl()->getKeyValue(0)),
                            c.clamped ? 180.0f : 200.0f);
        }
        EXPECT_EQ(figures, 4);
        // Puts the setting back to the value that asks, so that the last case's choice does not
        // carry over.
        settings->setIntValue(QStringLiteral("DefaultLimitsAction"), 0);
    });
}
