// The scene file: the default camera that clearing and reading leave, saving and reading the
// scene back (checked from outside with the file-format walker), opening and merging, saving
// safely over an existing file, damaged files, and thumbnails without an interface.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kysimplescenedata.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kybackdrop.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kydistantlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyoutfile.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kycolorproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImage>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The default camera carries this text as both its object name and its label. The two can drift
// apart: a test further down changes only the object name, so findNode() and the lookups by label
// are not interchangeable.
const QString kyDefaultCamera = QStringLiteral("Default Camera");

// Object name and label get the same text, so a node can be found by findNode(), which goes by
// object name, and by the lookups that go by label. The node has no parent yet; callers hand it on
// with kyScene->addNode().
KyNode* kyNamedNode(const QString& name)
{
    auto* node = new KyNode();
    node->setObjectName(name);
    node->setLabel(name);
    return node;
}

KyBasicCamera* kyNamedCamera(const QString& name)
{
    auto* camera = new KyBasicCamera();
    camera->setObjectName(name);
    camera->setLabel(name);
    return camera;
}

// Keeps the order of the list, which lets the tests check the order of nodes as well as their
// labels. The cast is unchecked, so the list must hold nothing but KyNode objects, as the scene's
// node list does.
QStringList kyLabels(const QObjectList& nodes)
{
    QStringList labels;
    for (QObject* node : nodes)
        labels << static_cast<KyNode*>(node)->getLabel();
    return labels;
}

// A file that cannot be opened and an empty file both give an empty array. Where that difference
// matters, the caller must first assert that the bytes are not empty.
QByteArray kyReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the file-format walker makes of the file.
QJsonObject kyWalk(const QString& path)
{
    // The walker is a Python script whose path comes from the environment variable
    // KY_SCENE_WALKER. A run that takes over 30 seconds or exits with a code other than 0 gives an
    // object with the one key "fault", holding the script's error output. Output that is not JSON
    // gives an empty object without that key, so callers must check the fields they expect too.
    QProcess walker;
    walker.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("KY_SCENE_WALKER"), path});
    if (!walker.waitForFinished(30000) || walker.exitCode() != 0)
        return QJsonObject{{QStringLiteral("fault"), QString::fromUtf8(walker.readAllStandardError())}};
    return QJsonDocument::fromJson(walker.readAllStandardOutput()).object();
}

// Gives the section ids in file order, so a comparison also catches sections that are swapped or
// repeated. A walk that failed has no "root" array and gives an empty list.
QList<int> kyRootSections(const QJsonObject& walked)
{
    QList<int> ids;
    for (const QJsonValue& entry : walked.value(QStringLiteral("root")).toArray())
        ids << entry.toObject().value(QStringLiteral("id")).toInt();
    return ids;
}

// Writes the sections a test gives it as a scene file's root, so that damaged scene files can
// be made on purpose.
class KyFakeSceneRoot : public KyBase
{
public:
    // Must be set before the object is written, because save() calls it without a check and an
    // empty std::function throws when called.
    std::function<void(KyOutFile*)> sections;
    void save(KyOutFile* file) const override { sections(file); }
};

// Returns the error of open() or, when opening worked, that of write(); 0 means the file was
// written. The file is closed on both paths before the caller reads it. The callback runs inside
// write(), through save() of the root, so what it captures by reference only has to live until
// this function returns.
unsigned int kyWriteFakeScene(const QString& path, const std::function<void(KyOutFile*)>& sections)
{
    KyFakeSceneRoot root;
    root.sections = sections;
    KyOutFile out(path, QStringLiteral("Scene"), QString());
    unsigned int result = out.open(true);
    if (result == 0)
        result = out.write(&root);
    out.close();
    return result;
}

// Gives each test its own temporary folder and a started application core without an interface.
// Members are destroyed in reverse order, so the core goes down while the folder still exists;
// keep dir declared before core.
class KySceneFile : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may use kyScene without
    // checking it for null.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(core.init());
        ASSERT_NE(kyScene, nullptr);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    KyAppTestCore core;
};

} // namespace

TEST_F(KySceneFile, ClearingLeavesTheDefaultCameraUnlessTheSettingIsOff)
{
    // A new scene has it already.
    ASSERT_EQ(kyScene->getNumNodes(), 1);
    auto* first = qobject_cast<KyBasicCamera*>(kyScene->getNode(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), kyDefaultCamera);
    EXPECT_EQ(first->getLabel(), kyDefaultCamera);
    EXPECT_TRUE(first->isPerspective());
    EXPECT_FALSE(first->isViewCamera());
    EXPECT_EQ(first->getType(), KyCamera::PERSPECTIVE_CAMERA);
    EXPECT_FALSE(kyScene->needsSave());

    // Each case adds to what the case before it left, then clears. In the first, the default
    // camera plus a node and a camera make three nodes, and one remains. The last case leaves
    // CamOnNew off, which is why the setting is turned on again after the loop.
    struct Case
    {
        const char* what;
        std::function<void()> fill;
        bool camOnNew;
        int nodes;
    } const cases[] = {
        {"nodes and a camera", [] { kyScene->addNode(kyNamedNode("Box")); kyScene->addNode(kyNamedCamera("Cam")); }, true, 1},
        {"only view cameras", [] { kyScene->addNode(new KyBasicCamera(KyCamera::TOP_CAMERA, true)); }, true, 1},
        {"setting off", [] { kyScene->addNode(kyNamedNode("Box")); }, false, 0},
    };
    for (const Case& c : cases) {
        core->getAppSettingsMgr()->setBoolValue(QStringLiteral("CamOnNew"), c.camOnNew);
        // Filling before clearing also means that a false needsSave() afterwards comes from
        // clear() and not from a scene that was never touched.
        c.fill();
        kyScene->clear();
        ASSERT_EQ(kyScene->getNumNodes(), c.nodes) << c.what;
        EXPECT_FALSE(kyScene->needsSave()) << c.what;
        if (c.nodes)
            EXPECT_EQ(kyScene->getNode(0)->objectName(), kyDefaultCamera) << c.what;
    }

    // A scene whose cameras are all view cameras is given one; any scene camera is enough.
    core->getAppSettingsMgr()->setBoolValue(QStringLiteral("CamOnNew"), true);
    kyScene->clear();
    kyScene->removeNode(kyScene->getNode(0));
    kyScene->addNode(new KyBasicCamera(KyCamera::FRONT_CAMERA, true));
    // The view camera is counted as well: the default camera was removed, so the one camera
    // counted here is the front camera just added.
    ASSERT_EQ(kyScene->getNumCameras(), 1);
}

TEST_F(KySceneFile, ASavedSceneReadsBackWhole)
{
    const QString file = path("whole.kav");
    // The values fit together, so reading them back in any order need not adjust one to another:
    // the play range 480 to 9600 lies inside the animation range 0 to 48000, and the time 960 lies
    // inside the play range and is three steps of 320.
    kyScene->setAnimRange(KyTimeRange(0, 48000));
    kyScene->setPlayRange(KyTimeRange(480, 9600));
    kyScene->setTimeStep(320);
    kyScene->setTime(960);
    KyNode* box = kyNamedNode(QStringLiteral("Box"));
    KyNode* lid = kyNamedNode(QStringLiteral("Lid"));
    // Being a child of the box does not put the lid in the scene's node list; it is added
    // separately below. The list is flat and the parent link is stored besides it, so the test
    // checks both after reading.
    box->addNodeChild(lid);
    kyScene->addNode(box);
    kyScene->addNode(lid);
    KyBasicCamera* cam = kyNamedCamera(QStringLiteral("barCam"));
    cam->setFocalLength(85.0);
    cam->setPerspective(false);
    kyScene->addNode(cam);
    const QString image = path("backdrop.png");
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(image));
    kyScene->getBackdrop()->setTexture(new KyTexture(image));
    kyScene->getBackdrop()->setRotation(KyBackdrop::ROTATE_RIGHT_90);
    kyScene->getBackdrop()->setFlipHorizontal(true);
    // The second argument decides whether the item goes into the file. After reading, "Notes" is
    // found again and "Scratch" is not.
    auto* notes = new KySimpleSceneData("Notes", true);
    kyScene->addDataItem(notes);
    kyScene->addDataItem(new KySimpleSceneData("Scratch", false));
    ASSERT_EQ(kyScene->saveScene(file), 0u);
    EXPECT_FALSE(kyScene->needsSave());
    EXPECT_EQ(kyScene->getFilename(), file);
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".tmp")));

    // From outside: the header and the scene's sections in their order.
    const QJsonObject walked = kyWalk(file);
    // Stops here when the walker failed and prints its error output, since the checks below would
    // then only report missing values.
    ASSERT_FALSE(walked.contains(QStringLiteral("fault"))) << walked.value(QStringLiteral("fault")).toString().toStdString();
    EXPECT_EQ(walked.value(QStringLiteral("magic")).toString(), QStringLiteral("KAVB"));
    EXPECT_EQ(unsigned(walked.value(QStringLiteral("version")).toDouble()), KyApp::getVersion());
    EXPECT_EQ(KyApp::getVersion(), 0x02000010u);
    // The version follows the four bytes of the magic "KAVB", lowest byte first: 0x02000010 is
    // stored as 10 00 00 02.
    EXPECT_EQ(kyReadFile(file).mid(4, 4), QByteArray::fromHex("10000002")) << "little-endian";
    // Section 0x35 holds the nodes and occurs once, although the scene has four of them; 0x37
    // holds the backdrop. 0x44 is here because a persistent data item was added; the view tests
    // below add none and expect no such section.
    EXPECT_EQ(kyRootSections(walked), QList<int>({0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x44}))
        << "no audio and no interface: no 0x43, 0x39 or 0x40";

    kyScene->clear();
    // Moves the time away from 960, so that the value checked after loading can only have come
    // from the file.
    kyScene->setTime(0);
    ASSERT_EQ(kyScene->getNumNodes(), 1);
    ASSERT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u);
    EXPECT_EQ(kyScene->getTime(), 960);
    EXPECT_EQ(kyScene->getTimeStep(), 320);
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(480, 9600));
    EXPECT_EQ(kyScene->getAnimRange(), KyTimeRange(0, 48000));
    // The nodes come back in the order in which they were added. "Default Camera" occurs once: the
    // one from the file has taken the place of the one that clear() had just made.
    EXPECT_EQ(kyLabels(kyScene->getNodeList()),
              QStringList({kyDefaultCamera, QStringLiteral("Box"), QStringLiteral("Lid"), QStringLiteral("barCam")}));
    auto* loaded = qobject_cast<KyBasicCamera*>(kyScene->findNode(QStringLiteral("barCam")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_DOUBLE_EQ(loaded->getFocalLength(), 85.0);
    EXPECT_FALSE(loaded->isPerspective());
    EXPECT_EQ(kyScene->getNumCameras(), 2);
    KyNode* loadedLid = kyScene->findNode(QStringLiteral("Lid"));
    ASSERT_NE(loadedLid, nullptr);
    // Both sides are looked up again after loading. The pointers box and lid were taken before
    // clear() and must not be used from there on.
    EXPECT_EQ(loadedLid->getNodeParent(), kyScene->findNode(QStringLiteral("Box")));
    EXPECT_EQ(kyScene->getBackdrop()->getRotation(), KyBackdrop::ROTATE_RIGHT_90);
    EXPECT_TRUE(kyScene->getBackdrop()->getFlipHorizontal());
    EXPECT_FALSE(kyScene->getBackdrop()->getFlipVertical());
    KyTexture* map = kyScene->getBackdrop()->getTexture();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getFilename(), image);
    // The backdrop's material must refer to the very texture object that getTexture() returns, not
    // to a second one with the same file name. The next check wants the colour control to have the
    // material as its parent after reading, as QObject ownership follows the parent.
    EXPECT_EQ(kyScene->getBackdrop()->getMaterial()->getAmbientColorMap(), map);
    EXPECT_EQ(kyScene->getBackdrop()->getMaterial()->getDiffuseColorControl()->parent(), kyScene->getBackdrop()->getMaterial());
    EXPECT_NE(kyScene->findDataItem(QStringLiteral("Notes")), nullptr);
    EXPECT_EQ(kyScene->findDataItem(QStringLiteral("Scratch")), nullptr) << "not persistent";
    // Loading adds nodes and sets times and ranges, yet the scene now matches its file, so it must
    // not count as changed.
    EXPECT_FALSE(kyScene->needsSave());
    EXPECT_EQ(kyScene->getFilename(), file);
}

TEST_F(KySceneFile, OpeningIntoTheDefaultCameraReplacesItAndMergingRelabels)
{
    const QString file = path("merge.kav");
    // Only the object name changes, the label stays "Default Camera". After loading, this name
    // tells the camera from the file apart from the scene's own, which has the same label.
    kyScene->getNode(0)->setObjectName(QStringLiteral("Saved default"));
    kyScene->addNode(kyNamedCamera(QStringLiteral("Cam")));
    kyScene->addNode(kyNamedNode(QStringLiteral("Box")));
    // A plain node with the same label as the camera above, so that the file itself holds a clash.
    // Loading has to settle it by relabelling one of the two.
    kyScene->addNode(kyNamedNode(QStringLiteral("Cam")));
    kyScene->setAnimRange(KyTimeRange(0, 9600));
    kyScene->setPlayRange(KyTimeRange(0, 9600));
    kyScene->setTimeStep(160);
    kyScene->setTime(1600);
    ASSERT_EQ(kyScene->saveScene(file), 0u);

    // Into a scene that holds only its default camera, the default method opens.
    core->getAppSettingsMgr()->setBoolValue(QStringLiteral("CamOnNew"), true);
    kyScene->clear();
    // A QPointer becomes null when its object is destroyed. It therefore shows that the scene's
    // own camera was deleted, not just taken out of the list.
    QPointer<KyNode> own = kyScene->getNode(0);
    QStringList loaded;
    // Ends the connection when it goes out of scope. It is declared after loaded and so destroyed
    // first, which means the lambda cannot write to a list that is already gone.
    QObject guard;
    QObject::connect(kyScene, &KyScene::sceneLoaded, &guard, [&]() { loaded << QStringLiteral("loaded"); });
    core->flushLogBuffer();
    // Flushing first and then noting the number of lines lets mid(logged) pick out just what this
    // load writes. Without it, lines from earlier in the run could satisfy the checks.
    const qsizetype logged = KyAppTest::logLines().size();
    ASSERT_EQ(kyScene->loadScene(file, KyScene::DefaultMethod), 0u);
    EXPECT_TRUE(own.isNull()) << "the scene's own default camera went";
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Saved default"))->getLabel(), kyDefaultCamera);
    EXPECT_EQ(kyLabels(kyScene->getNodeList()),
              QStringList({kyDefaultCamera, QStringLiteral("Cam"), QStringLiteral("Box"), QStringLiteral("Cam (2)")}))
        << "a node that is no camera is relabelled against every node";
    EXPECT_FALSE(kyScene->needsSave());
    EXPECT_EQ(kyScene->getFilename(), file);
    EXPECT_EQ(loaded, QStringList({QStringLiteral("loaded")}));
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines().mid(logged);
    const qsizetype opening = KyAppTest::findLine(lines, QStringLiteral("Opening file merge.kav..."));
    EXPECT_GE(opening, 0) << lines.join('\n').toStdString();
    // Starting at -1 makes a missing line fail the comparisons below. The loop keeps the first
    // read time and the last "File loaded in" line, and the checks want opening, reading and
    // loaded in that order.
    qsizetype readTime = -1, loadedIn = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QStringLiteral("File read time: ")) && readTime < 0)
            readTime = i;
        if (lines[i].startsWith(QStringLiteral("File loaded in ")))
            loadedIn = i;
    }
    EXPECT_GT(readTime, opening);
    EXPECT_GT(loadedIn, readTime);

    // Merging the file once more: cameras against cameras, other nodes against all nodes; the
    // file's default camera is dropped; the ranges can only widen, the step stays, the time is
    // the file's; the named scene keeps its name and is changed.
    kyScene->setAnimRange(KyTimeRange(-4800, 4800));
    kyScene->setPlayRange(KyTimeRange(-4800, 4800));
    kyScene->setTimeStep(80);
    kyScene->setTime(0);
    // Saving under another name gives the scene that name and clears its changed state. Whatever
    // needsSave() reports after the merge is then due to the merge alone.
    kyScene->saveScene(path("named.kav"));
    ASSERT_FALSE(kyScene->needsSave());
    ASSERT_EQ(kyScene->loadScene(file, KyScene::DefaultMethod), 0u);
    // The camera "Cam" from the file meets a camera "Cam" and becomes "Cam (2)", even though a
    // plain node already has that label, because only cameras are compared. The plain node that
    // was saved as "Cam" then finds "Cam" and "Cam (2)" taken among all nodes and becomes "Cam
    // (3)".
    EXPECT_EQ(kyLabels(kyScene->getNodeList()),
              QStringList({kyDefaultCamera, QStringLiteral("Cam"), QStringLiteral("Box"), QStringLiteral("Cam (2)"),
                           QStringLiteral("Cam (2)"), QStringLiteral("Box (2)"), QStringLiteral("Cam (3)")}));
    EXPECT_EQ(kyScene->getNumCameras(), 3);
    // The union of both ranges: the start is the smaller of -4800 and 0, the end the larger of
    // 4800 and 9600.
    EXPECT_EQ(kyScene->getAnimRange(), KyTimeRange(-4800, 9600));
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(-4800, 9600));
    EXPECT_EQ(kyScene->getTimeStep(), 80);
    EXPECT_EQ(kyScene->getTime(), 1600);
    EXPECT_EQ(kyScene->getFilename(), path("named.kav"));
    EXPECT_TRUE(kyScene->needsSave());
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Merging file merge.kav...")), 0);
}

TEST_F(KySceneFile, MergingRelabelsSkeletonsAgainstSkeletonsAndLeavesBonesAlone)
{
    const QString file = path("figure.kav");
    auto* skeleton = new KySkeleton();
    skeleton->setObjectName(QStringLiteral("Figure"));
    skeleton->setLabel(QStringLiteral("Figure"));
    kyScene->addNode(skeleton);
    auto* hip = new KyBone();
    hip->setObjectName(QStringLiteral("hip"));
    hip->setLabel(QStringLiteral("hip"));
    skeleton->addNodeChild(hip);
    kyScene->addNode(hip);
    kyScene->addNode(kyNamedNode(QStringLiteral("Prop")));
    ASSERT_EQ(kyScene->saveScene(file), 0u);

    // The file is merged into the very scene it was saved from, so each label in it clashes with
    // one that is already there.
    ASSERT_EQ(kyScene->loadScene(file, KyScene::MergeFile), 0u);
    // The second "hip" keeps its label although the first is still in the scene. A bone is looked
    // up through its skeleton, so two figures may each have one with the same label, and renaming
    // it would break that lookup.
    EXPECT_EQ(kyLabels(kyScene->getNodeList()),
              QStringList({kyDefaultCamera, QStringLiteral("Figure"), QStringLiteral("hip"), QStringLiteral("Prop"),
                           QStringLiteral("Figure (2)"), QStringLiteral("hip"), QStringLiteral("Prop (2)")}));
    KySkeleton* mergedSkeleton = kyScene->findSkeletonByLabel(QStringLiteral("Figure (2)"));
    ASSERT_NE(mergedSkeleton, nullptr);
    KyBone* mergedHip = mergedSkeleton->findBoneByLabel(QStringLiteral("hip"));
    ASSERT_NE(mergedHip, nullptr) << "the merged figure still finds its bone by its label";
    EXPECT_NE(mergedHip, hip);
    // The lookup has to stay within its own figure in both directions: the merged skeleton finds
    // the new bone, and the first skeleton still finds the old one.
    EXPECT_EQ(skeleton->findBoneByLabel(QStringLiteral("hip")), hip);
}

TEST_F(KySceneFile, SavingReplacesTheOldFileOnlyWhenTheNewOneIsWhole)
{
    // Without an argument, saveScene() uses the scene's own filename. There is none yet, so the
    // call is refused.
    EXPECT_EQ(kyScene->saveScene(), unsigned(KY_ILLEGAL_ARGUMENT)) << "never saved, no name";

    const QString folder = path("saves");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/scene.kav");
    kyScene->addNode(kyNamedNode(QStringLiteral("First")));
    ASSERT_EQ(kyScene->saveScene(file), 0u);
    const QByteArray before = kyReadFile(file);
    ASSERT_FALSE(before.isEmpty());
    core->flushLogBuffer();
    bool savedLine = false;
    for (const QString& line : KyAppTest::logLines())
        savedLine |= line.startsWith(QStringLiteral("File saved in ")) && line.contains(QStringLiteral(" minutes ")) &&
                     line.endsWith(QStringLiteral(" seconds"));
    EXPECT_TRUE(savedLine);

    // Saves that cannot complete: the temporary file cannot be made (a file stands where its
    // folder would be), or it cannot be put over the target (a folder holding a file is the
    // target). The old target stays as it was, and so do the scene's name and changes; the status
    // line says which file and why.
    kyScene->addNode(kyNamedNode(QStringLiteral("Second")));
    ASSERT_TRUE(kyScene->needsSave());
    const QString blocker = folder + QStringLiteral("/blocker");
    // Creates an empty regular file; the temporary QFile closes it at the end of the statement. A
    // path below "blocker" therefore needs a folder where a file stands, and making that folder
    // fails.
    ASSERT_TRUE(QFile(blocker).open(QIODevice::WriteOnly));
    const QString blockedTemp = blocker + QStringLiteral("/blocked.kav");
    const QString folderTarget = folder + QStringLiteral("/folder.kav");
    // The subfolder keeps folder.kav from being empty, and a file cannot be renamed over a folder
    // with something in it. This save gets as far as writing its temporary file and fails only at
    // the last step, hence the different error code.
    ASSERT_TRUE(QDir().mkpath(folderTarget + QStringLiteral("/inside")));
    struct Case
    {
        QString target;
        unsigned int result;
    } const cases[] = {{blockedTemp, unsigned(KY_OPERATION_FAILED)}, {folderTarget, unsigned(KY_UNABLE_TO_OPEN_FILE)}};
    for (const Case& c : cases) {
        KyMessageCatcher catcher;
        EXPECT_EQ(kyScene->saveScene(c.target), c.result) << c.target.toStdString();
        EXPECT_EQ(kyReadFile(file), before);
        EXPECT_TRUE(kyScene->needsSave());
        EXPECT_EQ(kyScene->getFilename(), file) << "a failed save takes no name";
        EXPECT_TRUE(QFileInfo(folderTarget).isDir());
    }
    // The temporary name begins with a dot, so a leftover would not be listed without
    // QDir::Hidden. folder.kav is a folder and is left out by QDir::Files.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({QStringLiteral("blocker"), QStringLiteral("scene.kav")}))
        << "the temporary files are removed";
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    // Passing both values in one arg() call puts them in at once, so a percent sign in the first
    // path cannot be taken for a place marker of the second.
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("Unable to save file \"%1\": the folder \"%2\" cannot be made")
                                             .arg(blockedTemp, blocker)),
              0)
        << lines.join(QLatin1Char('\n')).toStdString();
    // The temporary name has a part between ".folder.kav." and ".part" that the test cannot know,
    // so only the start and the end of the line are compared.
    const auto renamed = std::find_if(lines.cbegin(), lines.cend(), [&](const QString& line) {
        return line.startsWith(QStringLiteral("Unable to rename temp file \"%1/.folder.kav.").arg(folder)) &&
               line.endsWith(QStringLiteral(".part\" to \"%1\"").arg(folderTarget));
    });
    EXPECT_NE(renamed, lines.cend()) << lines.join(QLatin1Char('\n')).toStdString();

    // Called without a name, it writes to scene.kav: the failed saves did not change the scene's
    // filename. That the bytes differ from the first save shows that the second node was written.
    ASSERT_EQ(kyScene->saveScene(), 0u);
    EXPECT_NE(kyReadFile(file), before);
    EXPECT_FALSE(kyScene->needsSave());
}

// The temporary file is a new one that the save makes itself: a link standing at any name the
// save might have chosen is never written through, and the target becomes a regular, whole file.
TEST_F(KySceneFile, ASaveNeverWritesThroughALinkAtATemporaryName)
{
    const QString folder = path("linked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString outside = path("outside.txt");
    const QByteArray untouched("someone else's file\n");
    {
        QFile out(outside);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(untouched), untouched.size());
    }
    const QString file = folder + QStringLiteral("/s.kav");
    // Plain names that could be derived from the target: s.kav.tmp, s.kav.part and .s.kav.part.
    // Each link leads to the outside file, so a save that opened one of them for writing would
    // change that file's bytes.
    for (const QString& temp : {file + QStringLiteral(".tmp"), file + QStringLiteral(".part"),
                                folder + QStringLiteral("/.s.kav.part")})
        ASSERT_TRUE(QFile::link(outside, temp)) << temp.toStdString();
    kyScene->addNode(kyNamedNode(QStringLiteral("Linked")));
    // The first round creates s.kav, the second replaces an existing one, so both ways of putting
    // the new file in place are tried.
    for (int save = 0; save < 2; ++save) {
        ASSERT_EQ(kyScene->saveScene(file), 0u);
        EXPECT_EQ(kyReadFile(outside), untouched);
        const QFileInfo saved(file);
        EXPECT_FALSE(saved.isSymLink());
        EXPECT_TRUE(saved.isFile());
        EXPECT_TRUE(kyReadFile(file).startsWith("KAVB"));
    }
    kyScene->clear();
    ASSERT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u);
    EXPECT_NE(kyScene->findNode(QStringLiteral("Linked")), nullptr);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 4)
        << "the scene and the three links, no temporary file";
}

TEST_F(KySceneFile, BadNamesAndDamagedFilesLeaveTheSceneWhole)
{
    {
        KyMessageCatcher catcher;
        EXPECT_EQ(kyScene->loadScene(QString(), KyScene::OpenNew), unsigned(KY_ILLEGAL_ARGUMENT));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty filename passed to KyScene::loadScene()")));
    }
    EXPECT_EQ(kyScene->loadScene(path("missing.kav"), KyScene::OpenNew), unsigned(KY_UNABLE_TO_OPEN_FILE));

    const QString good = path("good.kav");
    kyScene->addNode(kyNamedNode(QStringLiteral("Box")));
    ASSERT_EQ(kyScene->saveScene(good), 0u);
    const QByteArray whole = kyReadFile(good);
    // These two are never added to the scene. They exist only to be written into a section that
    // expects the other type.
    KyBackdrop strayBackdrop;
    KyNode strayNode;

    struct Case
    {
        const char* what;
        std::function<unsigned int(const QString&)> make;
        // A cut file may have brought a whole backdrop before it ended.
        bool sameBackdrop;
    } const cases[] = {
        {"truncated",
         [&](const QString& f) {
             QFile out(f);
             out.open(QIODevice::WriteOnly);
             // Keeps the first two thirds in whole bytes; a file of 1000 bytes would be cut to
             // 666.
             out.write(whole.left(whole.size() * 2 / 3));
             return 0u;
         },
         false},
        {"a backdrop among the nodes",
         [&](const QString& f) {
             // The section is well formed, but 0x35 expects nodes and gets a backdrop. The next
             // case is the reverse, a node in 0x37. The reader has to notice the wrong type, as
             // the file's structure gives no hint of it.
             return kyWriteFakeScene(f, [&](KyOutFile* out) { out->writePointerSection(0x35, &strayBackdrop, 0); });
         },
         true},
        {"a node for the backdrop",
         [&](const QString& f) {
             return kyWriteFakeScene(f, [&](KyOutFile* out) { out->writePointerSection(0x37, &strayNode, 0); });
         },
         true},
    };
    for (const Case& c : cases) {
        kyScene->clear();
        const QString file = path("damaged.kav");
        QFile::remove(file);
        ASSERT_EQ(c.make(file), 0u) << c.what;
        // Taken after clear() and before loading, so it is the backdrop that a rejected file must
        // leave in place.
        KyBackdrop* backdrop = kyScene->getBackdrop();
        int loaded = 0;
        QObject guard;
        QObject::connect(kyScene, &KyScene::sceneLoaded, &guard, [&]() { ++loaded; });
        const unsigned int result = kyScene->loadScene(file, KyScene::OpenNew);
        EXPECT_NE(result, 0u) << c.what;
        // sceneLoaded must stay silent when a read fails, since whoever listens to it would take
        // the scene for a complete one. The progress display must be closed on this path too.
        EXPECT_EQ(loaded, 0) << c.what;
        EXPECT_FALSE(core->progressIsActive()) << c.what;
        if (c.sameBackdrop)
            EXPECT_EQ(kyScene->getBackdrop(), backdrop) << c.what;
        EXPECT_NE(kyScene->getBackdrop(), nullptr) << c.what;
        EXPECT_NE(kyScene->findCameraByLabel(kyDefaultCamera), nullptr) << c.what << ": the camera the read removed is back";
    }
}

namespace {

// What a load may change, to compare the scene before and after one.
struct KySceneState
{
    QList<KyNode*> nodes;
    QStringList labels;
    KyBackdrop* backdrop = nullptr;
    int undo = 0;
    int redo = 0;
    QString caption;
    KyTime time = 0;
    KyTime step = 0;
    KyTimeRange play;
    KyTimeRange anim;
    bool changed = false;

    static KySceneState now()
    {
        KySceneState state;
        for (int i = 0; i < kyScene->getNumNodes(); ++i) {
            state.nodes << kyScene->getNode(i);
            state.labels << kyScene->getNode(i)->getLabel();
        }
        state.backdrop = kyScene->getBackdrop();
        state.undo = kyUndoStack->getNumUndoItems();
        state.redo = kyUndoStack->getNumRedoItems();
        state.caption = kyUndoStack->getUndoCaption();
        state.time = kyScene->getTime();
        state.step = kyScene->getTimeStep();
        state.play = kyScene->getPlayRange();
        state.anim = kyScene->getAnimRange();
        state.changed = kyScene->needsSave();
        return state;
    }
    bool operator==(const KySceneState& o) const
    {
        return nodes == o.nodes && labels == o.labels && backdrop == o.backdrop && undo == o.undo && redo == o.redo
               && caption == o.caption && time == o.time && step == o.step && play == o.play && anim == o.anim
               && changed == o.changed;
    }
    // Only for failure messages. It leaves out the backdrop, the node pointers and the changed
    // flag, so two states can print the same text and still be unequal. Each arg() fills the
    // lowest marker that is left, so the calls must stay in the order of the numbers.
    std::string text() const
    {
        return QStringLiteral("nodes [%1] undo %2 redo %3 \"%4\" time %5 step %6 play %7-%8 anim %9-%10")
            .arg(labels.join(QLatin1Char(',')))
            .arg(undo)
            .arg(redo)
            .arg(caption)
            .arg(time)
            .arg(step)
            .arg(play.start)
            .arg(play.end)
            .arg(anim.start)
            .arg(anim.end)
            .toStdString();
    }
};

// The offsets of a native file's top-level sections, after its header and file information.
QList<qint64> kyTopLevelSections(const QByteArray& bytes)
{
    const auto le32 = [&](qint64 at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    qint64 pos = 12;
    while (pos + 4 <= bytes.size() && le32(pos) != 0xFFFFFFFFu)
        pos += 4 + le32(pos);
    pos += 4;
    QList<qint64> starts;
    // Six bytes are a length and a two-byte id. Anything shorter at the end of the file is not
    // counted as a section.
    while (pos + 6 <= bytes.size()) {
        starts << pos;
        pos += 4 + le32(pos);
    }
    return starts;
}

} // namespace

TEST_F(KySceneFile, AFailedOpenOrMergeLeavesTheSceneAndTheUndoStackAsTheyWere)
{
    // A scene of each kind of thing a file adds: a node, a figure with a bone, a camera, a light,
    // scene data, a changed backdrop, its time and ranges.
    kyScene->addNode(kyNamedNode(QStringLiteral("Box")));
    auto* figure = new KySkeleton();
    figure->setObjectName(QStringLiteral("Figure"));
    figure->setLabel(QStringLiteral("Figure"));
    kyScene->addNode(figure);
    auto* hip = new KyBone();
    hip->setObjectName(QStringLiteral("hip"));
    kyScene->addNode(hip);
    figure->addNodeChild(hip);
    kyScene->addNode(kyNamedCamera(QStringLiteral("Cam")));
    auto* sun = new KyDistantLight();
    sun->setObjectName(QStringLiteral("Sun"));
    sun->setLabel(QStringLiteral("Sun"));
    kyScene->addNode(sun);
    kyScene->addDataItem(new KySimpleSceneData("Notes", true));
    kyScene->setAnimRange(KyTimeRange(0, 9600));
    kyScene->setPlayRange(KyTimeRange(160, 4800));
    kyScene->setTime(800);
    const QString good = path("whole.kav");
    ASSERT_EQ(kyScene->saveScene(good), 0u);
    const QByteArray whole = kyReadFile(good);
    const QList<qint64> sections = kyTopLevelSections(whole);
    // Checked before the cuts are chosen: with too few sections several of them would fall on the
    // same place, and with none sections.at() would have nothing to return.
    ASSERT_GE(sections.size(), 8);

    // Cut inside a section, past its length and id: the first of the scene's own, one among
    // them, the first definitions, one halfway and the last.
    QList<qint64> cuts;
    // With exactly eight sections index 8 does not exist, and qMin() turns it into 7, the last.
    // Adding 7 keeps the four bytes of length, the two of the id and one byte of content, so the
    // reader has entered the section when the data ends.
    for (const qsizetype k : {qsizetype(0), qsizetype(4), qsizetype(8), sections.size() / 2, sections.size() - 1})
        cuts << sections.at(qMin(k, sections.size() - 1)) + 7;
    // Only the last three bytes are missing here, so nearly all of the file has been read when the
    // error comes.
    cuts << whole.size() - 3;
    for (const qint64 cut : cuts) {
        // Adds the cut position to the message of a check that fails in this round.
        SCOPED_TRACE(cut);
        const QString file = path("cut.kav");
        QFile::remove(file);
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(whole.left(cut));
        }

        // Opened into a cleared scene, as File > Open does: the scene stays as cleared.
        kyScene->clear();
        // Taken after clear(), so the default camera and the backdrop in it are the very objects
        // that must still be there after the failed load.
        const KySceneState cleared = KySceneState::now();
        core->flushLogBuffer();
        const qsizetype logged = KyAppTest::logLines().size();
        EXPECT_NE(kyScene->loadScene(file, KyScene::OpenNew), 0u);
        EXPECT_EQ(KySceneState::now(), cleared) << KySceneState::now().text() << " / " << cleared.text();
        EXPECT_TRUE(kyScene->getFilename().isEmpty());
        // The log says why: the reader's reason, where in the file and in which section.
        core->flushLogBuffer();
        // Only lines written since the mark count, and the path is part of the text searched for,
        // so a message from an earlier round or about another file cannot pass.
        const QStringList reasons =
            KyAppTest::logLines().mid(logged).filter(QStringLiteral("Error reading file %1 at offset ").arg(file));
        ASSERT_FALSE(reasons.isEmpty());
        EXPECT_TRUE(reasons.first().contains(QStringLiteral("section 0x"))) << reasons.first().toStdString();

        // Merged into a scene with an undo step of its own: nothing added, nothing undone.
        kyScene->addNode(kyNamedNode(QStringLiteral("Box")));
        {
            // The hold turns the change of time into one undo step when it is accepted, and its
            // block ends before the state is taken. The count of 1 is checked in each round, which
            // also shows that no step from the round before is left after clear().
            KyUndoStackHold hold;
            kyScene->setTime(320);
            hold.accept(QStringLiteral("Set Time"));
        }
        const KySceneState before = KySceneState::now();
        ASSERT_EQ(before.undo, 1);
        EXPECT_NE(kyScene->loadScene(file, KyScene::MergeFile), 0u);
        EXPECT_EQ(KySceneState::now(), before) << KySceneState::now().text() << " / " << before.text();
    }

    // The whole file still opens, which the cuts were made of.
    kyScene->clear();
    // Without this check, the loads above could have failed because the saved file was bad from
    // the start and not because of the cuts.
    ASSERT_EQ(kyScene->loadScene(good, KyScene::OpenNew), 0u);
    EXPECT_NE(kyScene->findNodeByLabel(QStringLiteral("Box")), nullptr);
    EXPECT_NE(kyScene->findLightByLabel(QStringLiteral("Sun")), nullptr);
}

TEST_F(KySceneFile, ThumbnailsNeedANameAndAnInterface)
{
    struct Case
    {
        const char* name;
        const char* warning;
    } const cases[] = {
        {"", "Empty filename passed to KyScene::saveThumbnail()"},
        {"thumb.png", "Interface unavailable in KyScene::saveThumbnail(), cannot generate thumbnail image."},
    };
    for (const Case& c : cases) {
        KyMessageCatcher catcher;
        // path("") would give the folder's own path and not an empty name, so the first case
        // passes an empty QString instead. In the second case the name is valid and the warning is
        // about the interface, which this fixture does not start.
        const QString file = *c.name ? path(c.name) : QString();
        kyScene->saveThumbnail(file);
        EXPECT_TRUE(catcher.hasWarning(QString::fromLatin1(c.warning))) << catcher.all().join('\n').toStdString();
        if (*c.name)
            EXPECT_FALSE(QFile::exists(file));
    }
}

// ---------------------------------------------------------------------------------------------
// With an interface, on the X server

namespace {

// Views are numbered from 0. No step of the chain is checked for null, so call this only while the
// application runs with an interface.
Ky3DViewport* kyView(int i)
{
    return kyApp->getInterface()->getViewportMgr()->getViewport(i)->get3DViewport();
}

} // namespace

TEST(KySceneFileViews, TheViewsCamerasAndBackgroundsTravelWithTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KyAppTestCore core({}, true, false);
    // The checks run inside core.run(), where the interface exists. A failed ASSERT in the lambda
    // returns from the lambda only, so the core still gets to end its run.
    ASSERT_TRUE(core.run([&]() {
        ASSERT_NE(kyApp->getInterface(), nullptr);
        kyScene->clear();
        KyNode* defaultCamera = kyScene->findCameraByLabel(kyDefaultCamera);
        ASSERT_NE(defaultCamera, nullptr);
        EXPECT_EQ(kyView(0)->getCamera(), defaultCamera) << "the first view looks through the cleared scene's camera";

        KyBasicCamera* cam = kyNamedCamera(QStringLiteral("Cam"));
        kyScene->addNode(cam);
        // This camera is not added to the scene, whereas cam, set on view 1, is. The views thus
        // show both kinds when the file is saved.
        KyBasicCamera viewCamera(KyCamera::TOP_CAMERA, true);
        kyView(1)->setCamera(cam);
        kyView(2)->setCamera(&viewCamera);
        const QColor colors[4] = {QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90), QColor(100, 110, 120)};
        for (int i = 0; i < 4; ++i)
            kyView(i)->setBackground(colors[i]);

        // Turning SaveBGColor off drops section 0x40 and nothing else. 0x39 is written either way,
        // and it too is absent from the file saved without an interface.
        struct Case
        {
            bool saveColors;
            QList<int> sections;
        } const cases[] = {
            {true, {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x39, 0x40}},
            {false, {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x39}},
        };
        for (const Case& c : cases) {
            core->getAppSettingsMgr()->setBoolValue(QStringLiteral("SaveBGColor"), c.saveColors);
            const QString file = dir.filePath(c.saveColors ? QStringLiteral("colors.kav") : QStringLiteral("plain.kav"));
            ASSERT_EQ(kyScene->saveScene(file), 0u);
            const QJsonObject walked = kyWalk(file);
            EXPECT_EQ(kyRootSections(walked), c.sections) << c.saveColors;
        }
        core->getAppSettingsMgr()->setBoolValue(QStringLiteral("SaveBGColor"), true);

        // Read back: the stored colours, unless none were stored or they are to be ignored.
        struct Read
        {
            const char* file;
            bool ignore;
            bool stored;
        } const reads[] = {{"colors.kav", false, true}, {"plain.kav", false, false}, {"colors.kav", true, false}};
        for (const Read& r : reads) {
            core->getAppSettingsMgr()->setBoolValue(QStringLiteral("IgnoreBGColor"), r.ignore);
            kyScene->clear();
            // View 1 loses its camera and the backgrounds turn white before each load. White is
            // none of the four stored colours, so a view that shows its own colour afterwards must
            // have got it from the file.
            kyView(1)->setCamera(nullptr);
            for (int i = 0; i < 4; ++i)
                kyView(i)->setBackground(Qt::white);
            ASSERT_EQ(kyScene->loadScene(dir.filePath(QString::fromLatin1(r.file)), KyScene::OpenNew), 0u) << r.file;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(kyView(i)->getBackground(), r.stored ? colors[i] : QColor(Qt::white)) << r.file << " view " << i;
            // The camera is looked up again by its object name, because clear() has removed cam
            // and the file brings a new object. The check holds for all three reads: ignoring or
            // not storing the colours must not affect the cameras.
            EXPECT_EQ(kyView(1)->getCamera(), kyScene->findCamera(QStringLiteral("Cam"))) << r.file;
        }
        core->getAppSettingsMgr()->setBoolValue(QStringLiteral("IgnoreBGColor"), false);
    }));
}

TEST(KySceneFileViews, AThumbnailIsA91By91PictureOfTheActiveView)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        const QString file = dir.filePath(QStringLiteral("thumb.png"));
        KyViewport* active = kyApp->getInterface()->getViewportMgr()->getActiveViewport();
        ASSERT_NE(active, nullptr);
        active->get3DViewport()->setBackground(QColor(0, 128, 255));
        KyMessageCatcher catcher;
        kyScene->saveThumbnail(file);
        EXPECT_FALSE(catcher.hasWarning(QStringLiteral("Active viewport is not hardware renderable, cannot generate thumbnail image.")));
        ASSERT_TRUE(QFile::exists(file)) << catcher.all().join('\n').toStdString();
        QProcess identify;
        // ImageMagick's identify prints width and height, so the size is checked by a program
        // other than the one that wrote the picture. If it is not installed, waitForFinished()
        // returns false and the test fails.
        identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), file});
        ASSERT_TRUE(identify.waitForFinished(30000));
        EXPECT_EQ(QString::fromLatin1(identify.readAllStandardOutput()).trimmed(), QStringLiteral("91 91"));
        const QImage image(file);
        // Pixels run from 0 to 90, so 45, 45 is the exact centre. PNG keeps colours without loss,
        // which is why the comparison needs no tolerance.
        EXPECT_EQ(image.pixelColor(45, 45), QColor(0, 128, 255)) << "the view's background";
    }));
}

TEST(KySceneFileViews, AFileThatFailsToReadSaysSoOnTheStatusLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        const QString file = dir.filePath(QStringLiteral("wrong.kav"));
        KyBackdrop stray;
        // The same damage as in the test without an interface: a backdrop in the section for
        // nodes. The file can be opened and fails only while it is read.
        ASSERT_EQ(kyWriteFakeScene(file, [&](KyOutFile* out) { out->writePointerSection(0x35, &stray, 0); }), 0u);
        EXPECT_NE(kyScene->loadScene(file, KyScene::OpenNew), 0u);
        // The failure message gives the full path, the success message further down only the file
        // name. Both sides are turned into std::string so that a mismatch is printed as readable
        // text.
        EXPECT_EQ(kyApp->getInterface()->statusBar()->currentMessage().toStdString(),
                  QStringLiteral("Error loading file %1.").arg(file).toStdString());

        const QString good = dir.filePath(QStringLiteral("good.kav"));
        ASSERT_EQ(kyScene->saveScene(good), 0u);
        ASSERT_EQ(kyScene->loadScene(good, KyScene::OpenNew), 0u);
        EXPECT_EQ(kyApp->getInterface()->statusBar()->currentMessage().toStdString(), "Loaded file good.kav.");
    }));
}

TEST(KySceneFileViews, InSafeModeTheViewStillDrawsTheThumbnailItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KyAppTestCore core({QStringLiteral("-safe")}, true, false);
    ASSERT_TRUE(core.run([&]() {
        // There is no pixel buffer in safe mode; a view renders through its own window.
        EXPECT_EQ(kyOGL->getPBuffer(), nullptr);
        const QString file = dir.filePath(QStringLiteral("thumb.png"));
        kyApp->getInterface()->getViewportMgr()->getActiveViewport()->get3DViewport()->setBackground(QColor(0, 128, 255));
        KyMessageCatcher catcher;
        kyScene->saveThumbnail(file);
        EXPECT_FALSE(catcher.hasWarning(QStringLiteral("Active viewport is not hardware renderable, cannot generate thumbnail image.")))
            << catcher.all().join('\n').toStdString();
        const QImage image(file);
        // No separate check that the file exists is needed: a missing or unreadable picture gives
        // a null QImage of size 0 by 0, which stops the test here before a pixel is read.
        ASSERT_EQ(image.size(), QSize(91, 91));
        EXPECT_EQ(image.pixelColor(45, 45), QColor(0, 128, 255)) << "the view's background";
    }));
}
