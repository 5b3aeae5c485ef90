// The bridge library as a host meets it: its exports, the application's loading and counts, the
// adapters' ownership and value conventions, progress, failures kept inside, the temporary files
// it keeps apart, and the host program reading a saved scene as the core reports it.
#include "kybridgescene.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include "kymorvane.h"
#include "kyshaderlight.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kyvec3.h"
#include "elements/kybone.h"
#include "elements/kycamera.h"
#include "elements/kydistantlight.h"
#include "elements/kyheadlight.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"
#include "rigging/kywarpfieldmodifier.h"
#include "shapes/kymrmmesh.h"
#include "shapes/kymrmshape.h"
#include "shapes/kyshape.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Texts in the failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The path comes from a macro that has to be defined for the build. The host is run as a separate
// process, so its core lives apart from the one this test process may create.
QString kyBridgeHost()
{
    return QString::fromUtf8(KY_BRIDGE_HOST);
}

// The same path serves two uses: nm reads the library's symbols from it, and the host program gets
// it as its first argument.
QString kyBridgeLibrary()
{
    return QString::fromUtf8(KY_BRIDGE_LIBRARY);
}

// Frees an adapter through release when the test is done with it.
struct KyBxRelease
{
    void operator()(IKyBxAbstractInterface* adapter) const
    {
        // A unique_ptr does not call its deleter for a null pointer, so this check matters only
        // when the functor is called by hand, as one test does with nullptr.
        if (adapter)
            adapter->release();
    }
};
// The deleter takes the base interface, so one alias serves the application, the figures, the
// materials and the other adapters, as long as T converts to IKyBxAbstractInterface.
template <class T>
using KyBxHeld = std::unique_ptr<T, KyBxRelease>;

// Takes ownership of a getter's result and deduces its type, so a call can be wrapped in place. A
// null result gives an empty holder that compares equal to nullptr, which the tests check before
// they go on.
template <class T>
KyBxHeld<T> kyHold(T* adapter)
{
    return KyBxHeld<T>(adapter);
}

// Copies the host's zero-terminated UTF-16 text into a QString, so the result outlives the adapter
// the pointer came from. Null becomes a visible "(null)", which keeps a missing text apart from an
// empty one in a comparison.
QString kyText(const unsigned short* text)
{
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QStringLiteral("(null)");
}

// A bridge application over the test's home, with the test scene saved and loaded.
class KyBridge : public ::testing::Test
{
protected:
    // Creates the application first, because the scene is built into the kyScene that has to exist
    // by then. The saved file is then loaded through the bridge, so the tests see what the reader
    // restored. When an assertion here fails, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        app.reset(CreateIKyBxApp());
        ASSERT_NE(app, nullptr);
        ASSERT_NE(kyScene, nullptr);
        folder = KyTestHome::path() + QStringLiteral("/sc\u00e8nes");
        file = KyBridgeScene::build(folder);
        ASSERT_FALSE(file.isEmpty());
        ASSERT_TRUE(load(file));
    }
    // The adapters held in a test body are locals and are released before this runs, so the
    // application goes last. It has to go here, since a second application is refused while one
    // lives.
    void TearDown() override { app.reset(); }

    bool load(const QString& path)
    {
        // The converted text sits in a named local so that its buffer and the closing zero stay
        // valid for the whole loadScene call.
        const std::u16string text = KyBridgeScene::utf16(path);
        return app->loadScene(reinterpret_cast<const unsigned short*>(text.c_str()));
    }

    // Empty until SetUp fills it. Some tests also reach past it to the core's kyApp and kyScene,
    // which are usable only while it is held.
    KyBxHeld<IKyBxApp> app;
    // Folder of the saved scene. Tests put their broken or extra files here beside the good one.
    QString folder;
    // The intact saved scene. Tests load it again to show that the application recovers after a
    // failed load or a clear.
    QString file;
};

// Puts the test plug-in into the home's "plugins".
bool kyCopyThrowPlugin(const QString& home)
{
    // An existing folder is no error for mkpath. Its result is not looked at, as a missing folder
    // shows up in the copy's result. Both callers run this before CreateIKyBxApp, because the
    // plug-ins are picked up while the application starts.
    QDir().mkpath(home + QStringLiteral("/plugins"));
    return KyTestHome::copyFile(QString::fromUtf8(KY_BRIDGE_THROW_PLUGIN), home + QStringLiteral("/plugins/bridgethrow.so"));
}

// The callback receives nothing but the value, so what it records has to live outside the tests.
// The vector is shared by the progress tests, and each of them clears it before it sets the
// callback.
std::vector<float> kyProgressSeen;

void kyProgressRecord(float value)
{
    kyProgressSeen.push_back(value);
}

// Reports four steps during every load, as a reader of many sections does.
void kyStepEveryLoad()
{
    // With kyApp as the context object the connection ends when either kyApp or kyScene is
    // destroyed. The lambda captures nothing and reads the globals when the signal arrives.
    QObject::connect(kyScene, &KyScene::sceneLoadStarting, kyApp, []() {
        // With a total of 4, each single step is a quarter, so the callback should see 0.25, 0.5,
        // 0.75 and 1.
        kyApp->startProgress(QStringLiteral("sections"), 4);
        for (int i = 0; i < 4; ++i)
            kyApp->stepProgress(1);
        kyApp->finishProgress();
    });
}

} // namespace

TEST(KyBridgeLibrary, ExportsOnlyTheTwoEntryPointsAndAnswersItsVersionFirst)
{
    // Asked before any application exists, as a host would do to decide whether it can use the
    // library at all.
    EXPECT_EQ(GetWrapperVersion(), 102);
    const KyProgramRun run = KyTestProgram::runProgram(
        QStringLiteral("/usr/bin/nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), kyBridgeLibrary()}, {},
        30000);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QStringList functions;
    for (const QString& line : KyTestProgram::lines(run.standardOutput)) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // For a defined symbol nm prints an address, a type letter and a name, hence three parts.
        // T is code, W a weak symbol and i an indirect function. Exported data has other letters
        // and is not compared here.
        if (parts.size() == 3 && QStringList({"T", "W", "i"}).contains(parts.at(1)))
            functions << parts.at(2);
    }
    // Sorted so that the comparison does not depend on the order in which nm lists the names.
    functions.sort();
    EXPECT_EQ(functions, QStringList({QStringLiteral("CreateIKyBxApp"), QStringLiteral("GetWrapperVersion")}));
}

TEST(KyBridgeLibrary, TheInterfaceHeaderCompilesAlone)
{
    // Only the header's own folder is on the include path; it lies apart from the core's.
    const QString header = QString::fromUtf8(KY_BRIDGE_HEADER);
    // The source lies in the test's home, away from the header, so the quoted include can only be
    // found through the -I folder given below.
    const QString source = KyTestHome::path() + QStringLiteral("/host.cpp");
    // The small program calls a method through the interface, so the declaration must be complete.
    // Nothing has to be linked, since the compiler only checks the syntax.
    ASSERT_TRUE(KyTestHome::writeFile(source, "#include \"kymorvane.h\"\nint main() { IKyBxApp* app = nullptr; return app ? app->getNumProps() : 0; }\n"));
    // The warnings are made errors, so a header that merely warns gives a non-zero exit code too.
    // -nostdinc++ drops the compiler's own C++ folders and the two -isystem folders stand in for
    // them, so the test needs the standard library's headers at exactly those places.
    const KyProgramRun run = KyTestProgram::runProgram(
        QStringLiteral("/usr/bin/c++"),
        {QStringLiteral("-std=c++17"), QStringLiteral("-fsyntax-only"), QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
         QStringLiteral("-Werror"), QStringLiteral("-nostdinc++"), QStringLiteral("-isystem"),
         QStringLiteral("/usr/include/c++/12"), QStringLiteral("-isystem"), QStringLiteral("/usr/include/x86_64-linux-gnu/c++/12"),
         QStringLiteral("-I") + QFileInfo(header).absolutePath(), source},
        {}, 60000);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
}

TEST(KyBridgeStart, OnlyOneCoreAProcessAndAMissingHomeStillLoads)
{
    const QString missing = KyTestHome::path() + QStringLiteral("/no/such/home");
    // Has to be set before CreateIKyBxApp, since the home is settled while the application starts.
    // The check on getHomePath shows that a folder that does not exist is still taken as it is.
    qputenv("KAVSTUDIO", QFile::encodeName(missing));
    KyBxHeld<IKyBxApp> app(CreateIKyBxApp());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(kyApp->getHomePath(), missing);
    EXPECT_EQ(CreateIKyBxApp(), nullptr) << "the toolkit allows one application a process";
    // Without a home there is no content folder for the morph's deltas: the save says so and
    // leaves no scene that would load without them.
    const QString scenes = KyTestHome::path() + QStringLiteral("/scenes");
    // The scene's morph has deltas that go into a file of their own, so build fails here and
    // answers an empty path. The scene it built stays in kyScene, and the next save tries that
    // same scene.
    EXPECT_TRUE(KyBridgeScene::build(scenes).isEmpty());
    const QString withDeltas = scenes + QStringLiteral("/with deltas.kav");
    EXPECT_EQ(kyScene->saveScene(withDeltas), 0x62u);
    // A failed save must leave neither the scene nor its ".tmp" file. A scene without its deltas
    // would otherwise look like a good one to a later load.
    EXPECT_FALSE(QFileInfo::exists(withDeltas));
    EXPECT_FALSE(QFileInfo::exists(withDeltas + QStringLiteral(".tmp")));

    // Drops the figure with its morph. What is saved next holds three lights and no deltas, so it
    // needs no content folder and succeeds under the same missing home.
    kyScene->clear();
    kyScene->addNode(new KyPointLight);
    kyScene->addNode(new KySpotLight);
    kyScene->addNode(new KyDistantLight);
    const QString saved = scenes + QStringLiteral("/lights.kav");
    ASSERT_EQ(kyScene->saveScene(saved), 0u);
    const std::u16string text = KyBridgeScene::utf16(saved);
    EXPECT_TRUE(app->loadScene(reinterpret_cast<const unsigned short*>(text.c_str())));
    EXPECT_EQ(app->getNumLights(), 3);
    app.reset();
    // Releasing the adapter ends the core as well, which is what lets a later test in the process
    // create an application again.
    EXPECT_EQ(kyApp, nullptr);
    // Neither the start, the saves nor the shutdown may create the home as a side effect.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(KyBridgeStart, InstallPathWinsOverKavStudio)
{
    const QString installed = KyTestHome::path() + QStringLiteral("/installed");
    const QString environment = KyTestHome::path() + QStringLiteral("/environment");
    KyTestHome::makeLayout(installed);
    KyTestHome::makeLayout(environment);
    // Only the installed home gets the plug-in. Finding its class later shows that the plug-ins
    // were read from that home, and not just that its path was reported.
    ASSERT_TRUE(kyCopyThrowPlugin(installed));
    {
        // The inner block destroys the QSettings object, which writes the value to disk before the
        // application reads it.
        QSettings settings(KyTestHome::settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("InstallPath"), installed);
    }
    qputenv("KAVSTUDIO", QFile::encodeName(environment));
    KyBxHeld<IKyBxApp> app(CreateIKyBxApp());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(kyApp->getHomePath(), installed);
    EXPECT_EQ(kyApp->getPluginsPath(), installed + QStringLiteral("/plugins"));
    EXPECT_NE(KyApp::findClassFactory(QStringLiteral("KyBridgeThrowingNode")), nullptr) << "the home's plug-ins are loaded";
    app.reset();
    // Looked at after the release, so that start and shutdown both had their chance to write a log
    // in the wrong home.
    EXPECT_TRUE(QFileInfo::exists(installed + QStringLiteral("/log.txt")));
    EXPECT_FALSE(QFileInfo::exists(environment + QStringLiteral("/log.txt")));
}

TEST(KyBridgeStart, TheOtherProgramsTemporaryFilesStayAndItsOwnGo)
{
    const QString home = KyTestHome::path();
    // These files are put under the same home before the bridge starts, so both its start and its
    // shutdown could have removed them.
    const QStringList others = KyTestHome::writeRunningProgramTemp(home);
    KyBxHeld<IKyBxApp> app(CreateIKyBxApp());
    ASSERT_NE(app, nullptr);
    // The process id in the name gives each running bridge a folder of its own under the shared
    // "temp".
    const QString own = home + QStringLiteral("/temp/bridge-%1").arg(QCoreApplication::applicationPid());
    EXPECT_EQ(kyApp->getTempPath(), own);
    const QString saved = KyBridgeScene::build(home + QStringLiteral("/scenes"));
    const std::u16string text = KyBridgeScene::utf16(saved);
    ASSERT_TRUE(app->loadScene(reinterpret_cast<const unsigned short*>(text.c_str())));
    const QString mine = kyApp->getTempFilename();
    // The two files make sure the folder is not empty when the application ends. Its removal then
    // has to take the contents along.
    ASSERT_TRUE(KyTestHome::writeFile(mine, "own"));
    ASSERT_TRUE(KyTestHome::writeFile(kyApp->getTempRenderFilename() + QStringLiteral(".png"), "own render"));
    EXPECT_TRUE(mine.startsWith(own + QLatin1Char('/')));
    app.reset();
    EXPECT_FALSE(QFileInfo::exists(own));
    // The contents are compared too, so a file that was emptied or written anew counts as damaged,
    // just like a missing one.
    for (const QString& other : others)
        EXPECT_EQ(KyTestHome::readFile(other), QByteArray("kept by the running program")) << other.toStdString();
}

// Counts for figures, cameras and lights drop to 0 after a failed load, while props are counted
// from whatever the scene holds. The next good load brings all of them back, so a failure leaves
// no lasting state.
TEST_F(KyBridge, CountsAfterALoadAFailedLoadAndAClear)
{
    EXPECT_EQ(app->getNumSkeletons(), 2);
    EXPECT_EQ(app->getNumCameras(), kyScene->getNumCameras());
    EXPECT_GE(app->getNumCameras(), 1);
    EXPECT_EQ(app->getNumLights(), 3);
    EXPECT_EQ(app->getNumProps(), 1) << "the child props and the node without geometry are not counted";

    // A truncated file fails, yet the scene may hold what the read left.
    const QByteArray whole = KyTestHome::readFile(file);
    const QString truncated = folder + QStringLiteral("/truncated.kav");
    // Keeps the first two thirds of the bytes, so 9000 bytes would become 6000. The file starts
    // like a good one and the reader fails part of the way through.
    ASSERT_TRUE(KyTestHome::writeFile(truncated, whole.left(whole.size() * 2 / 3)));
    EXPECT_FALSE(load(truncated));
    EXPECT_EQ(app->getNumSkeletons(), 0);
    EXPECT_EQ(app->getNumCameras(), 0);
    EXPECT_EQ(app->getNumLights(), 0);
    int props = 0;
    for (int i = 0; i < kyScene->getNumNodes(); ++i) {
        KyNode* node = kyScene->getNode(i);
        // The same rule as the bridge's count: a node at the top level that has geometry and is
        // neither a bone nor a figure. The number is worked out from the scene because it depends
        // on how far the reader came.
        if (!node->getNodeParent() && node->getObject() && !qobject_cast<KyBone*>(node) && !qobject_cast<KySkeleton*>(node))
            ++props;
    }
    EXPECT_EQ(app->getNumProps(), props) << "props are counted whatever the load answered";
    // Getters still answer from the scene.
    if (kyScene->getNumSkeletons() > 0)
        EXPECT_NE(kyHold(app->getSkeleton(0)), nullptr);

    ASSERT_TRUE(load(file));
    EXPECT_EQ(app->getNumSkeletons(), 2);
    app->clearScene();
    EXPECT_EQ(app->getNumSkeletons(), 0);
    EXPECT_EQ(app->getNumCameras(), 0);
    EXPECT_EQ(app->getNumLights(), 0);
    ASSERT_TRUE(load(file));
    EXPECT_EQ(app->getNumLights(), 3);
}

TEST_F(KyBridge, MissingCorruptAndNullScenesAreRefused)
{
    const QString corrupt = folder + QStringLiteral("/corrupt.kav");
    ASSERT_TRUE(KyTestHome::writeFile(corrupt, QByteArray("KAVB\x10\x00\x00\x02 not a scene at all", 30)));
    const QString notNative = folder + QStringLiteral("/text.kav");
    ASSERT_TRUE(KyTestHome::writeFile(notNative, "hello"));
    for (const QString& path : {folder + QStringLiteral("/missing.kav"), corrupt, notNative})
        EXPECT_FALSE(load(path)) << path.toStdString();
    // A null path has to answer false like an unreadable file, without ending the process.
    EXPECT_FALSE(app->loadScene(nullptr));
    // After the refused loads the figures of the scene loaded in SetUp are no longer counted, and
    // the load that follows shows that the application still works.
    EXPECT_EQ(app->getNumSkeletons(), 0);
    EXPECT_TRUE(load(file));
}

// Two calls for one index give two adapters with separate lifetimes, so pointers cannot be
// compared to find out whether they mean the same object. isSame answers that, and it answers
// false for null. An index outside the range gives null, or -1 where the getter returns an index.
TEST_F(KyBridge, AdaptersAreNewEachTimeAndKnowTheirCoreObject)
{
    EXPECT_EQ(app->getSkeleton(-1), nullptr);
    EXPECT_EQ(app->getSkeleton(app->getNumSkeletons()), nullptr);
    EXPECT_EQ(app->getCamera(-1), nullptr);
    // The scene has three lights, so 3 is the first index past the end.
    EXPECT_EQ(app->getLight(3), nullptr);
    EXPECT_EQ(app->getProp(-1), nullptr);
    EXPECT_EQ(app->getProp(1), nullptr);

    auto first = kyHold(app->getSkeleton(0));
    auto second = kyHold(app->getSkeleton(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->isSame(second.get()));
    EXPECT_FALSE(first->isSame(nullptr));

    // The hip is in the all-bones list and a direct child of the skeleton.
    ASSERT_EQ(first->getNumChildBones(), 1);
    auto child = kyHold(first->getChildBone(0));
    ASSERT_NE(child, nullptr);
    // Searches the flat list for the direct child through isSame, since each getBone call hands
    // out another adapter. It stays -1 when the hip is missing from the list.
    int listed = -1;
    for (int i = 0; i < first->getNumBones(); ++i) {
        auto bone = kyHold(first->getBone(i));
        if (bone && bone->isSame(child.get()))
            listed = i;
    }
    ASSERT_GE(listed, 0);
    auto again = kyHold(first->getBone(listed));
    EXPECT_NE(again.get(), child.get());
    EXPECT_TRUE(again->isSame(child.get()));
    EXPECT_FALSE(again->isSame(nullptr));
    EXPECT_EQ(first->getBone(-1), nullptr);
    EXPECT_EQ(first->getBone(first->getNumBones()), nullptr);
    EXPECT_EQ(first->getChildBone(1), nullptr);
    EXPECT_EQ(first->getWeldBoneIndex(first->getNumWelds()), -1);
    EXPECT_EQ(first->getWeldTargetIndex(-1), -1);

    // Freed through release and through the virtual destructor alike; null is ignored.
    IKyBxProp* prop = app->getProp(0);
    ASSERT_NE(prop, nullptr);
    prop->release();
    // Held as the base interface on purpose: the delete below then goes through the virtual
    // destructor instead of the type's own.
    IKyBxAbstractInterface* camera = app->getCamera(0);
    ASSERT_NE(camera, nullptr);
    delete camera;
    KyBxRelease()(nullptr);
}

TEST_F(KyBridge, LabelsFallBackToTheNameOnlyForFiguresAndProps)
{
    auto skeleton = kyHold(app->getSkeleton(0));
    ASSERT_NE(skeleton, nullptr);
    const unsigned short* label = skeleton->getLabel();
    EXPECT_EQ(kyText(label), QStringLiteral("figure"));
    // Bone 1 shows the fallback, its label being equal to its name. Bone 0 has a label of its own,
    // "Hip", which differs from its name "hip".
    auto chest = kyHold(skeleton->getBone(1));
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(QString::fromLatin1(chest->getName()), QStringLiteral("chest"));
    EXPECT_EQ(kyText(chest->getLabel()), QStringLiteral("chest"));
    auto hip = kyHold(skeleton->getBone(0));
    EXPECT_EQ(kyText(hip->getLabel()), QStringLiteral("Hip"));

    auto box = kyHold(app->getProp(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(kyText(box->getLabel()), QStringLiteral("Box Prop"));
    ASSERT_EQ(box->getNumChildProps(), 1);
    auto lid = kyHold(box->getChildProp(0));
    EXPECT_EQ(kyText(lid->getLabel()), QStringLiteral("lid"));
    EXPECT_EQ(box->getChildProp(1), nullptr);
    EXPECT_EQ(box->getChildProp(-1), nullptr);

    // The label stays while its adapter lives, also once the scene's node has a new one.
    const unsigned short* kept = box->getLabel();
    kyScene->findNode(QStringLiteral("box"))->setLabel(QStringLiteral("Renamed"));
    EXPECT_EQ(kyText(kept), QStringLiteral("Box Prop"));

    // Cameras and lights take the label as it is, never the name.
    for (int i = 0; i < app->getNumCameras(); ++i) {
        auto camera = kyHold(app->getCamera(i));
        EXPECT_EQ(kyText(camera->getLabel()), kyScene->getCamera(i)->getLabel());
    }
    for (int i = 0; i < app->getNumLights(); ++i) {
        auto light = kyHold(app->getLight(i));
        EXPECT_EQ(kyText(light->getLabel()), kyScene->getLight(i)->getLabel());
    }
    auto bulb = kyHold(app->getLight(2));
    EXPECT_NE(kyText(bulb->getLabel()), QStringLiteral("bulb")) << "not the name";
}

TEST_F(KyBridge, ProgressReachesTheCallbackOfOneLoadOnly)
{
    // Connected once for the whole test, so the same four steps occur in the later loads too. An
    // empty record there means that the callback was gone, not that nothing was stepped.
    kyStepEveryLoad();
    kyProgressSeen.clear();
    app->setProgressCallback(kyProgressRecord);
    ASSERT_TRUE(load(file));
    EXPECT_EQ(kyProgressSeen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

    kyApp->startProgress(QStringLiteral("after the load"), 2);
    kyApp->stepProgress(1);
    kyApp->finishProgress();
    // Cleared just before the load, so whatever is found afterwards comes from that second load.
    kyProgressSeen.clear();
    ASSERT_TRUE(load(file));
    EXPECT_TRUE(kyProgressSeen.empty()) << "a second load without a new callback reports nothing";

    // Setting no callback is allowed and must behave like having set none.
    app->setProgressCallback(nullptr);
    ASSERT_TRUE(load(file));
    EXPECT_TRUE(kyProgressSeen.empty());

    // Steps of a progress without a total report 0.
    app->setProgressCallback(kyProgressRecord);
    kyApp->startProgress(QStringLiteral("no total"), 0);
    kyApp->startProgress(QStringLiteral("inner"), 3);
    kyApp->finishProgress();
    kyApp->finishProgress();
    EXPECT_TRUE(kyProgressSeen.empty());
}

TEST_F(KyBridge, ChannelsTransformsAndColoursInTheHostsForms)
{
    // The host reads this structure by its layout: three floats of four bytes each, then two
    // one-byte flags at 12 and 13. Reordering or inserting a field would shift what an already
    // built host reads.
    EXPECT_EQ(offsetof(KyBxChannelInfo, min), 0u);
    EXPECT_EQ(offsetof(KyBxChannelInfo, max), 4u);
    EXPECT_EQ(offsetof(KyBxChannelInfo, value), 8u);
    EXPECT_EQ(offsetof(KyBxChannelInfo, hidden), 12u);
    EXPECT_EQ(offsetof(KyBxChannelInfo, unlimited), 13u);

    auto skeleton = kyHold(app->getSkeleton(0));
    auto chest = kyHold(skeleton->getBone(1));
    ASSERT_NE(chest, nullptr);
    KyBone* core = kyScene->findSkeleton(QStringLiteral("figure"))->findBone(QStringLiteral("chest"));
    ASSERT_NE(core, nullptr);
    // A controller moves the value; the raw value is what the channel holds.
    KyBxChannelInfo info = {7, 7, 7, true, true};
    EXPECT_TRUE(chest->getXRotateInfo(&info));
    EXPECT_FLOAT_EQ(info.min, -45.0f);
    EXPECT_FLOAT_EQ(info.max, 60.0f);
    EXPECT_FLOAT_EQ(info.value, float(core->getXRotControl()->getRawValue()));
    EXPECT_FLOAT_EQ(info.value, 20.0f);
    EXPECT_FALSE(info.unlimited);
    EXPECT_EQ(info.hidden, core->getXRotControl()->isHidden());
    // Null is answered with false, as there is nowhere to put the limits.
    EXPECT_FALSE(chest->getYRotateInfo(nullptr));
    // A float property open on a side: not limited.
    int open = -1;
    // Stops at the first float property for which getMinMax returns true, which is the case this
    // test takes as open on a side. The index is then used for the bridge as well, so both lists
    // must have the same order.
    for (int i = 0; i < core->getNumProperties() && open < 0; ++i) {
        auto* channel = qobject_cast<KyFloatProperty*>(core->getProperty(i));
        float low = 0;
        float high = 0;
        if (channel && channel->getMinMax(low, high))
            open = i;
    }
    ASSERT_GE(open, 0);
    auto unlimited = kyHold(chest->getProperty(open));
    KyBxChannelInfo openInfo = {7, 7, 7, true, false};
    // The call answers false for a channel without firm limits, although it still fills the
    // structure. A caller must read the flag instead of taking false as a failure.
    EXPECT_FALSE(unlimited->getValueInfo(&openInfo));
    EXPECT_TRUE(openInfo.unlimited);

    auto box = kyHold(app->getProp(0));
    KyNode* node = kyScene->findNode(QStringLiteral("box"));
    float pos[3] = {0, 0, 0};
    float rot[4] = {0, 0, 0, 0};
    float scale[9] = {0};
    box->getLocalTransform(pos, rot, scale);
    EXPECT_FLOAT_EQ(pos[0], node->getLocalPos().x);
    EXPECT_FLOAT_EQ(pos[0], 5.0f);
    float q[4];
    node->getLocalRot().getValue(q[0], q[1], q[2], q[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(rot[i], q[i]);
    // The scale is a 3 by 3 matrix written row by row: row 1, column 2 lands at 1 * 3 + 2 = 5. The
    // array must have room for nine floats.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(scale[r * 3 + c], node->getLocalScale().get(r, c));
    EXPECT_FLOAT_EQ(scale[0], 2.0f);
    // Any output the host does not want may be null, here all three at once.
    box->getLocalTransform(nullptr, nullptr, nullptr);

    auto trim = kyHold(box->getMaterial(1));
    ASSERT_NE(trim, nullptr);
    float rgb[3] = {0, 0, 0};
    trim->getDiffuseColor(rgb);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(rgb[1], 0.0f);
    // The host gets colours as floats from 0 to 1, so a channel of 51 out of 255 arrives as 0.2.
    EXPECT_FLOAT_EQ(rgb[2], 51.0f / 255.0f);
    EXPECT_EQ(box->getMaterial(2), nullptr);
    EXPECT_EQ(box->getMaterial(-1), nullptr);
    auto skin = kyHold(box->getMaterial(0));
    auto skinAgain = kyHold(box->getMaterial(0));
    EXPECT_TRUE(skin->isSame(skinAgain.get()));
    EXPECT_FALSE(skin->isSame(trim.get()));
    EXPECT_EQ(QString::fromLatin1(skin->getName()), QStringLiteral("skin"));
    // A material without a colour map answers null and not an empty text, so a host can tell the
    // two apart.
    EXPECT_EQ(skin->getColorMapFile(), nullptr);
    EXPECT_FLOAT_EQ(skin->getBaseOpacity(), 0.5f);
}

TEST_F(KyBridge, CaseTableOfTheEdges)
{
    // Light types and the spread of a spot light alone.
    const int types[] = {0, 1, 2};
    const float spreads[] = {0.0f, 35.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        auto light = kyHold(app->getLight(i));
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->getLightType(), types[i]) << i;
        EXPECT_FLOAT_EQ(light->getSpreadAngle(), spreads[i]) << i;
    }
    auto sun = kyHold(app->getLight(0));
    EXPECT_FLOAT_EQ(sun->getIntensity(), 0.8f);
    // A light of another kind than the distant light and those made from it.
    auto* shaded = new KyShaderLight;
    // Added after the three lights of the scene, so it takes index 3. Its type is also 3, which is
    // a matter of kind and not of position.
    ASSERT_TRUE(kyScene->addNode(shaded));
    ASSERT_EQ(app->getNumLights(), 4);
    EXPECT_EQ(kyHold(app->getLight(3))->getLightType(), 3);

    // Reflection strengths are truncated toward zero.
    auto box = kyHold(app->getProp(0));
    auto lid = kyHold(box->getChildProp(0));
    auto knob = kyHold(lid->getChildProp(0));
    // The adapters are only borrowed here; the holders above still own them and must outlive the
    // loop. Truncation toward zero means that 1.9 would arrive as 1 and -0.9 as 0.
    const std::pair<IKyBxProp*, int> strengths[] = {{box.get(), 0}, {lid.get(), 1}, {knob.get(), 0}};
    for (const auto& [prop, strength] : strengths) {
        auto material = kyHold(prop->getMaterial(0));
        EXPECT_EQ(material->getReflectionStrength(), strength);
    }

    // Faces: a triangle has no fourth corner; the triangle lies in the second material.
    auto mesh = kyHold(box->getPolyMesh());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getNumTriangles(), 1);
    ASSERT_EQ(mesh->getNumQuads(), 1);
    EXPECT_EQ(mesh->getNumPolygons(), 0);
    auto tri = kyHold(mesh->getTriangle(0));
    EXPECT_EQ(tri->getNumVertices(), 3);
    EXPECT_EQ(tri->getVertexIndex(3), -1);
    EXPECT_EQ(tri->getVertexIndex(-1), -1);
    EXPECT_EQ(tri->getUVIndex(3), -1);
    // The index fits getMaterial of the same prop, where 0 is "skin" and 1 is the second material.
    EXPECT_EQ(tri->getMaterialIndex(), 1);
    auto quad = kyHold(mesh->getQuad(0));
    EXPECT_EQ(quad->getMaterialIndex(), 0);
    EXPECT_EQ(mesh->getTriangle(1), nullptr);
    EXPECT_EQ(mesh->getQuad(-1), nullptr);
    EXPECT_EQ(mesh->getPolygon(0), nullptr);

    // A boolean property is no channel.
    auto skeleton = kyHold(app->getSkeleton(0));
    auto hip = kyHold(skeleton->getBone(0));
    KyBone* coreHip = kyScene->findSkeleton(QStringLiteral("figure"))->findBone(QStringLiteral("hip"));
    int visibility = -1;
    for (int i = 0; i < coreHip->getNumProperties(); ++i) {
        // Compared by pointer, as the core hands out the same property object each time. The index
        // found is then valid for the bridge's list too, which keeps the core's order.
        if (coreHip->getProperty(i) == coreHip->getVisibilityControl())
            visibility = i;
    }
    ASSERT_GE(visibility, 0);
    auto visible = kyHold(hip->getProperty(visibility));
    ASSERT_NE(visible, nullptr);
    // The order is min, max, value, hidden, unlimited. For a property that is no channel the value
    // goes from 5 to 0 and hidden from false to true, while min stays 3 and unlimited stays true.
    KyBxChannelInfo info = {3, 4, 5, false, true};
    EXPECT_FALSE(visible->getValueInfo(&info));
    EXPECT_EQ(info.value, 0.0f);
    EXPECT_TRUE(info.hidden);
    EXPECT_EQ(info.min, 3.0f) << "limits are left as they were";
    EXPECT_TRUE(info.unlimited);
    EXPECT_EQ(hip->getProperty(-1), nullptr);
    EXPECT_EQ(hip->getProperty(hip->getNumProperties()), nullptr);

    // The hip's parent is the skeleton: no parent bone, no parent parameter to drive.
    EXPECT_EQ(hip->getParentBone(), nullptr);
    EXPECT_FALSE(hip->drivesParentParam(nullptr));
    EXPECT_FALSE(hip->isDriverOf(nullptr));
    auto chest = kyHold(hip->getChildBone(0));
    auto parent = kyHold(chest->getParentBone());
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->isSame(hip.get()));
}

TEST_F(KyBridge, PropertyIdsAreOnePerProperty)
{
    QSet<int> ids;
    int properties = 0;
    // Generic, because figures and bones offer the same two property methods without sharing a
    // type here. The ASSERT inside returns from the lambda only, so the lambda must return void
    // and the test goes on with the next owner.
    auto collect = [&](auto* owner) {
        for (int i = 0; i < owner->getNumProperties(); ++i) {
            auto first = kyHold(owner->getProperty(i));
            auto second = kyHold(owner->getProperty(i));
            ASSERT_NE(first, nullptr);
            // Two adapters of one property have to agree, so the id belongs to the property and
            // not to the adapter.
            EXPECT_EQ(first->getId(), second->getId());
            ids.insert(first->getId());
            ++properties;
        }
    };
    auto skeleton = kyHold(app->getSkeleton(0));
    collect(skeleton.get());
    for (int b = 0; b < skeleton->getNumBones(); ++b) {
        auto bone = kyHold(skeleton->getBone(b));
        collect(bone.get());
    }
    EXPECT_GT(properties, 20);
    // A set drops duplicates, so equal sizes mean that no two properties share an id. The check
    // above keeps a nearly empty list from passing for that reason.
    EXPECT_EQ(ids.size(), properties);
}

TEST(KyBridgeFailure, NoFailureOfTheCoreReachesTheHost)
{
    // The plug-in's node runs out of memory in its update, as the core reports that failure.
    ASSERT_TRUE(kyCopyThrowPlugin(KyTestHome::path()));
    // Created after the plug-in was copied, since the class is registered only when the plug-in is
    // loaded at the start.
    KyBxHeld<IKyBxApp> app(CreateIKyBxApp());
    ASSERT_NE(app, nullptr);
    ASSERT_FALSE(KyBridgeScene::build(KyTestHome::path() + QStringLiteral("/scenes")).isEmpty());
    const KyClassFactory* factory = KyApp::findClassFactory(QStringLiteral("KyBridgeThrowingNode"));
    ASSERT_NE(factory, nullptr);
    auto* node = qobject_cast<KyNode*>(factory->createInstance());
    ASSERT_NE(node, nullptr);
    node->setObjectName(QStringLiteral("thrower"));
    kyScene->addNode(node);
    // The class is known only to the plug-in, so the switch goes through Qt's property system.
    // setProperty returns true only for a declared property that was set, which a misspelt name
    // would not pass. Arming comes after addNode, so adding the node cannot throw.
    ASSERT_TRUE(node->setProperty("armed", true));
    // The scene does have one prop, as the count after disarming shows. The 0 is therefore the
    // answer to the exception, and the matching answer for an adapter is null.
    EXPECT_EQ(app->getNumProps(), 0);
    EXPECT_EQ(app->getProp(0), nullptr);
    auto camera = kyHold(app->getCamera(0));
    EXPECT_NE(camera, nullptr) << "the host goes on";
    // The log is buffered. Without the flush the message could still be missing from the file that
    // is read next.
    kyApp->flushLogBuffer();
    EXPECT_TRUE(QString::fromUtf8(KyTestHome::readFile(KyTestHome::path() + QStringLiteral("/log.txt")))
                    .contains(QStringLiteral("Bridge: Out of Memory")));
    // Disarmed before the count is taken again. The node has no geometry, so it does not count as
    // a prop and the result is the box alone.
    node->setProperty("armed", false);
    EXPECT_EQ(app->getNumProps(), 1);
    // Adapters have to go before the application, since they refer to objects of its core.
    camera.reset();
    app.reset();
    const QStringList log = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(KyTestHome::path() + QStringLiteral("/log.txt"))));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("~"));
}

TEST(KyBridgeHost, ReadsASavedSceneAsTheCoreReportsIt)
{
    // The scene is saved by a bridge core of this process and read there for the expected values.
    const QString folder = KyTestHome::path() + QStringLiteral("/sc\u00e8nes \u65e5\u672c");
    QString file;
    QStringList expected;
    {
        // The block ends this core before the host starts its own on the same file. The path and
        // the expected lines are plain texts, so they outlive it.
        KyBxHeld<IKyBxApp> app(CreateIKyBxApp());
        ASSERT_NE(app, nullptr);
        file = KyBridgeScene::build(folder);
        ASSERT_FALSE(file.isEmpty());
        const std::u16string text = KyBridgeScene::utf16(file);
        ASSERT_TRUE(app->loadScene(reinterpret_cast<const unsigned short*>(text.c_str())));
        expected = KyBridgeScene::expectedLines();
    }
    // Guards the comparison below, which an empty list of expected lines would satisfy too easily.
    ASSERT_GT(expected.size(), 100);

    // The host gets a home of its own, so its log and temporary files cannot mix with those of the
    // bridge core that ran here before.
    const QString home = KyTestHome::path() + QStringLiteral("/hosthome");
    KyTestHome::makeLayout(home);
    const QStringList others = KyTestHome::writeRunningProgramTemp(home);
    const KyProgramRun run = KyTestProgram::runProgram(kyBridgeHost(), {kyBridgeLibrary(), file},
                                                       {QStringLiteral("KAVSTUDIO=") + home}, 120000,
                                                       home + QStringLiteral("/log.txt"));
    ASSERT_FALSE(run.crashed) << run.standardError.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.standardOutput);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.at(0), QStringLiteral("host offsets 0 4 8 12 13"));
    EXPECT_EQ(lines.at(1), QStringLiteral("host version 102"));
    EXPECT_EQ(lines.at(2), QStringLiteral("host load 1"));
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("host progress "))) << lines.at(3).toStdString();
    // The counts are figures, cameras, lights and props. The number of cameras is taken from the
    // expected lines by counting entries of the form "camera[0] label ...", so four such entries
    // would give "scene counts 2 4 3 1".
    EXPECT_EQ(lines.at(4), QStringLiteral("scene counts 2 %1 3 1").arg(expected.filter(QRegularExpression(QStringLiteral("^camera\\[\\d+\\] label "))).size()));
    EXPECT_EQ(lines.last(), QStringLiteral("host released"));

    // Every fact the core reports, read by the host to the same text.
    QSet<QString> keys;
    // The first two words name the fact and the rest is its value: "camera[0] label Main" gives
    // the key "camera[0] label". Only host lines with a known key are compared, so a line about
    // something the core does not report is ignored.
    for (const QString& line : expected)
        keys.insert(line.section(QLatin1Char(' '), 0, 1));
    QStringList read;
    for (const QString& line : lines) {
        if (keys.contains(line.section(QLatin1Char(' '), 0, 1)))
            read << line;
    }
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    read.sort();
    QStringList missing;
    // The two loops compare in both directions, so a wrong value shows up twice: the right line as
    // missing and the wrong one as unexpected.
    for (const QString& line : sortedExpected) {
        if (!read.contains(line))
            missing << line;
    }
    QStringList unexpected;
    for (const QString& line : read) {
        if (!sortedExpected.contains(line))
            unexpected << line;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char('\n')).toStdString();
    // The loops above only ask whether a line occurs at all. The sizes catch a line that was
    // printed twice or once too few.
    EXPECT_EQ(read.size(), sortedExpected.size());

    // Shut down: the exit lines close its log, its own temporary folder is gone and the other
    // program's files are still there.
    const QStringList log = KyTestProgram::lines(run.log);
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.at(log.size() - 2), QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------"));
    EXPECT_EQ(log.last(), QStringLiteral("~"));
    // The process id of the host is not known here, so any folder with the prefix counts as left
    // behind.
    EXPECT_TRUE(QDir(home + QStringLiteral("/temp")).entryList({QStringLiteral("bridge-*")}, QDir::Dirs).isEmpty());
    for (const QString& other : others)
        EXPECT_TRUE(QFileInfo::exists(other)) << other.toStdString();
}

TEST(KyBridgeHost, ASecondLoadWithoutANewCallbackReportsNothing)
{
    const QString folder = KyTestHome::path() + QStringLiteral("/scenes");
    QString file;
    {
        KyBxHeld<IKyBxApp> app(CreateIKyBxApp());
        ASSERT_NE(app, nullptr);
        file = KyBridgeScene::build(folder);
    }
    ASSERT_FALSE(file.isEmpty());
    const QString home = KyTestHome::path() + QStringLiteral("/hosthome");
    KyTestHome::makeLayout(home);
    const KyProgramRun run = KyTestProgram::runProgram(kyBridgeHost(), {kyBridgeLibrary(), file, QStringLiteral("--twice")},
                                                       {QStringLiteral("KAVSTUDIO=") + home}, 120000);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.standardOutput);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.at(2), QStringLiteral("host load 1"));
    EXPECT_EQ(lines.at(3), QStringLiteral("host load 1"));
    // Split into words so that the word at index 3 can be compared as a number on its own. The
    // reported values start at index 4, which may be the end of the line.
    const QStringList progress = lines.at(4).split(QLatin1Char(' '));
    ASSERT_GE(progress.size(), 4);
    EXPECT_EQ(progress.at(3), QStringLiteral("0")) << "nothing after the first load";
    // Starts at 0, so the first value may not be negative. Later values may repeat but not fall,
    // and none may pass 1.
    float last = 0.0f;
    for (qsizetype i = 4; i < progress.size(); ++i) {
        const float value = progress.at(i).toFloat();
        EXPECT_GE(value, last);
        EXPECT_LE(value, 1.0f);
        last = value;
    }
}

TEST_F(KyBridge, TheFiguresRigReachesTheHost)
{
    auto skeleton = kyHold(app->getSkeleton(0));
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->getNumBones(), 2);
    // The weld inside the figure by all-bones indices; the one to another figure has no target.
    ASSERT_EQ(skeleton->getNumWelds(), 2);
    // Weld 0 joins the chest, bone 1, to the hip, bone 0. Weld 1 belongs to the hip but its target
    // lies in the other figure, so it has no index here and answers -1. The same -1 stands for a
    // weld index past the end.
    EXPECT_EQ(skeleton->getWeldBoneIndex(0), 1);
    EXPECT_EQ(skeleton->getWeldTargetIndex(0), 0);
    EXPECT_EQ(skeleton->getWeldBoneIndex(1), 0);
    EXPECT_EQ(skeleton->getWeldTargetIndex(1), -1);
    EXPECT_EQ(skeleton->getWeldBoneIndex(2), -1);

    auto hip = kyHold(skeleton->getBone(0));
    auto chest = kyHold(skeleton->getBone(1));
    ASSERT_EQ(QString::fromLatin1(chest->getName()), QStringLiteral("chest"));

    // The joint's parameters in their order, of their own types.
    auto joint = kyHold(chest->getPoserJoint());
    ASSERT_NE(joint, nullptr);
    ASSERT_EQ(joint->getNumParams(), 3);
    const int types[] = {KyBxTwistParam, KyBxBendParam, KyBxSmoothScaleParam};
    for (int i = 0; i < 3; ++i) {
        auto param = kyHold(joint->getParam(i));
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->getParamType(), types[i]) << i;
        EXPECT_TRUE(chest->isDriverOf(param.get())) << i;
        EXPECT_FALSE(hip->isDriverOf(param.get())) << i;
        // The hip's joint has a bend about z that the chest drives, and nothing else.
        EXPECT_EQ(chest->drivesParentParam(param.get()), types[i] == KyBxBendParam) << i;
        EXPECT_FALSE(hip->drivesParentParam(param.get())) << "the hip's parent is the skeleton";
    }
    EXPECT_TRUE(chest->isIKTarget());
    EXPECT_FALSE(hip->isIKTarget());
    EXPECT_EQ(joint->getParam(3), nullptr);
    // The cast is not checked at run time. It holds because the loop above found a bend at index
    // 1, and the same goes for the twist at index 0.
    auto bend = kyHold(static_cast<IKyBxPoserBendParam*>(joint->getParam(1)));
    float a = 0, b = 0, c = 0, d = 0;
    bend->getAngles(&a, &b, &c, &d);
    EXPECT_FLOAT_EQ(a, -2.0f);
    EXPECT_FLOAT_EQ(d, 1.5f);
    bend->getAngles(nullptr, nullptr, nullptr, nullptr);
    auto twist = kyHold(static_cast<IKyBxPoserTwistParam*>(joint->getParam(0)));
    float start = 0, end = 0;
    twist->getBlendZone(&start, &end);
    EXPECT_FLOAT_EQ(start, 0.25f);
    EXPECT_FLOAT_EQ(end, 1.75f);
    auto hipJoint = kyHold(hip->getPoserJoint());
    ASSERT_NE(hipJoint, nullptr);
    ASSERT_EQ(hipJoint->getNumParams(), 1);
    auto hipBend = kyHold(hipJoint->getParam(0));
    // Matched by type and axis among the parent's parameters: the hip's own bend is one of them.
    EXPECT_TRUE(chest->drivesParentParam(hipBend.get()));
    EXPECT_FALSE(hip->drivesParentParam(hipBend.get()));
    EXPECT_TRUE(chest->isDriverOf(hipBend.get()));

    // The morph with deltas is counted, the empty one is not.
    ASSERT_EQ(chest->getNumMorphs(), 1);
    auto smile = kyHold(chest->getMorph(0));
    EXPECT_EQ(QString::fromLatin1(smile->getName()), QStringLiteral("Smile"));
    EXPECT_EQ(smile->getVertexCount(), 5);
    ASSERT_EQ(smile->getNumDeltas(), 2);
    int vertex = 0;
    // Preset to 9 so that the later calls can show which outputs a refused index leaves alone.
    float delta[3] = {9, 9, 9};
    smile->getDelta(1, &vertex, delta);
    EXPECT_EQ(vertex, 3);
    EXPECT_FLOAT_EQ(delta[0], 0.5f);
    EXPECT_FLOAT_EQ(delta[2], -1.0f);
    delta[0] = 9;
    // For an index outside the range the vertex is set to -1 and the delta is not written. The
    // vertex is thus the sign to check before the delta is used. Below, the index equal to the
    // count behaves the same, with a null delta allowed.
    smile->getDelta(-1, &vertex, delta);
    EXPECT_EQ(vertex, -1);
    EXPECT_FLOAT_EQ(delta[0], 9.0f) << "left as it was";
    smile->getDelta(2, &vertex, nullptr);
    EXPECT_EQ(vertex, -1);
    KyBxChannelInfo info = {0, 0, 0, false, false};
    smile->getValueInfo(&info);
    EXPECT_FLOAT_EQ(info.value, 0.25f);
    EXPECT_EQ(chest->getMorph(1), nullptr);

    // The deformer stands on its base.
    ASSERT_EQ(hip->getNumMagnets(), 1);
    EXPECT_EQ(chest->getNumMagnets(), 0);
    auto magnet = kyHold(hip->getMagnet(0));
    EXPECT_EQ(QString::fromLatin1(magnet->getName()), QStringLiteral("Warp"));
    EXPECT_EQ(QString::fromLatin1(magnet->getBaseName()), QStringLiteral("Warp_Base"));
    EXPECT_EQ(QString::fromLatin1(magnet->getZoneName()), QStringLiteral("Warp_Field"));
    // Zero is the expected answer here, so the array starts at 9 to tell a written zero from no
    // answer.
    float offset[3] = {9, 9, 9};
    magnet->getOffset(offset);
    EXPECT_FLOAT_EQ(offset[0], 0.0f);
    EXPECT_FLOAT_EQ(offset[1], 0.0f);
    EXPECT_FLOAT_EQ(offset[2], 0.0f);
    EXPECT_FLOAT_EQ(magnet->getZoneScale(), 2.0f);
    EXPECT_GT(magnet->getNumSplinePoints(), 0);
    float xy[2] = {7, 7};
    // The count itself is the first index past the end, and the point passed in must stay as it
    // was.
    magnet->getSplinePoint(magnet->getNumSplinePoints(), xy);
    EXPECT_FLOAT_EQ(xy[0], 7.0f);
    EXPECT_EQ(magnet->getProperty(-1), nullptr);
    // Once its modifier holds no property, the deformer has none to give.
    ASSERT_NE(magnet->getModifierProperty(), nullptr);
    KyObject* hipObject = kyScene->findSkeleton(QStringLiteral("figure"))->findBone(QStringLiteral("hip"))->getObject();
    KyWarpFieldModifier* warp = nullptr;
    for (int i = 0; !warp && i < hipObject->getNumModifiers(); ++i)
        warp = qobject_cast<KyWarpFieldModifier*>(hipObject->getModifier(i));
    ASSERT_NE(warp, nullptr);
    // The list shrinks with each removal, so index 0 is the next one to take. The assertion also
    // ends the loop when a removal fails, which would otherwise repeat for ever.
    while (warp->getNumProperties() > 0)
        ASSERT_EQ(warp->removeProperty(warp->getProperty(0)), unsigned(KY_NO_ERROR));
    // Asked through the adapter made before the removal, so it has to look at the modifier as it
    // is now and not at what it found when it was created.
    EXPECT_EQ(magnet->getModifierProperty(), nullptr);

    // The y rotation's expression is no link; the link behind it is.
    KyBone* coreChest = kyScene->findSkeleton(QStringLiteral("figure"))->findBone(QStringLiteral("chest"));
    int yRot = -1;
    for (int i = 0; i < coreChest->getNumProperties(); ++i) {
        if (coreChest->getProperty(i) == coreChest->getYRotControl())
            yRot = i;
    }
    ASSERT_GE(yRot, 0);
    auto rotation = kyHold(chest->getProperty(yRot));
    ASSERT_EQ(rotation->getNumControllers(), coreChest->getYRotControl()->getNumControllers());
    // Link indices run over all controllers, not only the links. The expression at 0 therefore
    // answers null, and the link is found at 1. A host has to go on past a null instead of taking
    // it as the end.
    ASSERT_GE(rotation->getNumControllers(), 2);
    EXPECT_EQ(rotation->getERCLink(0), nullptr);
    auto link = kyHold(rotation->getERCLink(1));
    ASSERT_NE(link, nullptr);
    EXPECT_FLOAT_EQ(link->getScalar(), 2.0f);
    EXPECT_FLOAT_EQ(link->getAddend(), 0.5f);
    auto source = kyHold(link->getProperty());
    ASSERT_NE(source, nullptr);
    KyBone* coreHip = kyScene->findSkeleton(QStringLiteral("figure"))->findBone(QStringLiteral("hip"));
    EXPECT_EQ(QString::fromLatin1(source->getName()), coreHip->getXRotControl()->getName());
    EXPECT_EQ(rotation->getERCLink(rotation->getNumControllers()), nullptr);
}

namespace {

// The scene of the host's runs, saved by a bridge core of this process.
QString kyBridgeSavedScene(const QString& folder)
{
    // The local holder releases the application on return, after the scene is on disk. The host
    // then starts with no core left in this process. An application that could not be created
    // gives the same empty path as a failed save.
    KyBxHeld<IKyBxApp> app(CreateIKyBxApp());
    return app ? KyBridgeScene::build(folder) : QString();
}

} // namespace

TEST(KyBridgeHost, RunsCleanUnderMemcheck)
{
    const QString file = kyBridgeSavedScene(KyTestHome::path() + QStringLiteral("/scenes"));
    ASSERT_FALSE(file.isEmpty());
    const QString home = KyTestHome::path() + QStringLiteral("/hosthome");
    KyTestHome::makeLayout(home);
    // No option asks valgrind for an exit code of its own, so the code is the host's even when
    // memory errors were found. Those have to be read from the report on the standard error
    // output.
    const KyProgramRun run = KyTestProgram::runProgram(
        QStringLiteral("/usr/bin/valgrind"),
        {QStringLiteral("--leak-check=full"), QStringLiteral("--show-leak-kinds=definite"), QStringLiteral("--num-callers=40"),
         QStringLiteral("--suppressions=") + QString::fromUtf8(KY_BRIDGE_MEMCHECK_SUPPRESSIONS), kyBridgeHost(),
         kyBridgeLibrary(), file},
        {QStringLiteral("KAVSTUDIO=") + home}, 240000);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The host's last line shows that it ran through its own cleanup. Losses counted after an
    // early end would say little.
    EXPECT_TRUE(run.standardOutput.endsWith(QStringLiteral("host released\n")));
    const QStringList report = KyTestProgram::lines(run.standardError);
    // The summary comes at the end of the report. Without it, an empty list of faults could simply
    // mean that valgrind did not run to its end.
    ASSERT_FALSE(report.filter(QStringLiteral("ERROR SUMMARY")).isEmpty()) << run.standardError.toStdString();
    // No invalid access or free anywhere (the script engine's generated code reads values memcheck
    // cannot follow; those reports are no access outside a block).
    for (const char* fault : {"Invalid read", "Invalid write", "Invalid free", "Mismatched free"})
        EXPECT_TRUE(report.filter(QLatin1String(fault)).isEmpty()) << fault << "\n" << run.standardError.toStdString();
    // No block that the bridge allocated is lost: the first frame past the allocator is never the
    // bridge's. What the core's own readers lose is the core's.
    QStringList lost;
    for (qsizetype i = 0; i < report.size(); ++i) {
        if (!report.at(i).contains(QStringLiteral("definitely lost in loss record")))
            continue;
        qsizetype frame = i + 1;
        while (frame < report.size() && QRegularExpression(QStringLiteral("(malloc|operator new|calloc|realloc) ")).match(report.at(frame)).hasMatch())
            ++frame;
        if (frame < report.size() && report.at(frame).contains(QRegularExpression(QStringLiteral("KyBx|kybx"))))
            lost << report.at(i) + QLatin1Char('\n') + report.at(frame);
        // Nor is anything that the reader made for the scene: every object a definition creates
        // has an owner that frees it (the figure its welds, the joint its parameters).
        for (qsizetype at = frame; at < report.size() && !report.at(at).trimmed().endsWith(QLatin1String("==")); ++at) {
            if (report.at(at).contains(QLatin1String("KyInFile::Private::readDefinition"))) {
                // Keeps the text from the head of the entry down to the reader's frame, and the
                // break reports the loss once even if that function occurs again deeper in the
                // stack.
                lost << report.mid(i, at - i + 1).join(QLatin1Char('\n'));
                break;
            }
        }
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.join(QLatin1Char('\n')).toStdString();
}

TEST_F(KyBridge, ABoneOfSubdivisionGeometryListsItsMaterialsWithoutAMesh)
{
    auto other = kyHold(app->getSkeleton(1));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(kyText(other->getLabel()), QStringLiteral("Other"));
    auto hip = kyHold(other->getBone(0));
    ASSERT_NE(hip, nullptr);
    // Subdivision geometry gives no polygon mesh, but the materials are still listed. A host must
    // not take the missing mesh to mean that the bone has no geometry.
    EXPECT_EQ(hip->getPolyMesh(), nullptr);
    ASSERT_EQ(hip->getNumMaterials(), 1);
    auto cloth = kyHold(hip->getMaterial(0));
    EXPECT_EQ(QString::fromLatin1(cloth->getName()), QStringLiteral("cloth"));
    EXPECT_EQ(hip->getNumMorphs(), 0);
    EXPECT_EQ(hip->getPoserJoint(), nullptr);
}

TEST_F(KyBridge, MorphDeltasKeptInTheirOwnFileAreLoadedWithTheBone)
{
    KyBone* chest = kyScene->findSkeleton(QStringLiteral("figure"))->findBone(QStringLiteral("chest"));
    KyMorph* smile = nullptr;
    for (int i = 0; i < chest->getObject()->getNumModifiers(); ++i) {
        // The cast comes first, so the name is compared only on modifiers that are morphs.
        if (auto* morph = qobject_cast<KyMorph*>(chest->getObject()->getModifier(i)); morph && morph->getName() == QStringLiteral("Smile"))
            smile = morph;
    }
    ASSERT_NE(smile, nullptr);
    // The scene names the deltas' file; the load leaves them there.
    EXPECT_FALSE(smile->getDeltas()->getFullFilename().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(smile->getDeltas()->getFullFilename())) << smile->getDeltas()->getFullFilename().toStdString();
    // Taken before any adapter is asked for, because the calls below make the bridge read the
    // deltas. Asking the core afterwards would answer true in either case.
    const bool loadedBefore = smile->getDeltas()->hasDeltas();
    auto skeleton = kyHold(app->getSkeleton(0));
    auto bone = kyHold(skeleton->getBone(1));
    ASSERT_EQ(bone->getNumMorphs(), 1);
    EXPECT_TRUE(smile->getDeltas()->hasDeltas());
    auto morph = kyHold(bone->getMorph(0));
    EXPECT_EQ(morph->getNumDeltas(), 2);
    EXPECT_FALSE(loadedBefore) << "the deltas were not read with the scene";
}

TEST_F(KyBridge, AHeadLightIsADistantLightWithItsIntensity)
{
    auto* camera = qobject_cast<KyCamera*>(kyScene->getCamera(0));
    ASSERT_NE(camera, nullptr);
    auto* head = new KyHeadLight(camera);
    head->setObjectName(QStringLiteral("head"));
    head->getIntensityControl()->setValue(0.6f);
    // Added after the scene was loaded, so it is expected as the last light. The check on getLight
    // below confirms that the index used for the bridge is this light.
    ASSERT_TRUE(kyScene->addNode(head));
    const int index = kyScene->getNumLights() - 1;
    ASSERT_EQ(kyScene->getLight(index), head);
    auto light = kyHold(app->getLight(index));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getLightType(), KyBxDistantLight);
    EXPECT_FLOAT_EQ(light->getIntensity(), 0.6f);
    // A light that is no spot light answers 0 for its spread.
    EXPECT_FLOAT_EQ(light->getSpreadAngle(), 0.0f);
    EXPECT_EQ(light->isOn(), head->isOn());
}

TEST_F(KyBridge, IdsDifferOverAThousandProperties)
{
    // A figure of eighty bones, whose channels and switches are more than a thousand properties.
    auto* figure = new KySkeleton();
    figure->setObjectName(QStringLiteral("many"));
    kyScene->addNode(figure);
    KyNode* parent = figure;
    for (int i = 0; i < 80; ++i) {
        auto* bone = new KyBone();
        bone->setObjectName(QStringLiteral("b%1").arg(i));
        // Each bone becomes the child of the one before, so the figure is a single chain 80 deep.
        // The flat list of bones has to reach all the way down to count 80.
        parent->addNodeChild(bone);
        kyScene->addNode(bone);
        // The next bone hangs below this one and not below the figure.
        parent = bone;
    }
    const int index = kyScene->getNumSkeletons() - 1;
    auto skeleton = kyHold(app->getSkeleton(index));
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->getNumBones(), 80);
    QSet<int> ids;
    int properties = 0;
    for (int b = 0; b < skeleton->getNumBones(); ++b) {
        auto bone = kyHold(skeleton->getBone(b));
        for (int i = 0; i < bone->getNumProperties(); ++i) {
            // Each adapter is released before the next is made, so its memory may be used again.
            // An id taken from the adapter's address could then repeat, and the set would come out
            // smaller than the count.
            auto property = kyHold(bone->getProperty(i));
            ids.insert(property->getId());
            ++properties;
        }
    }
    EXPECT_GE(properties, 1000);
    EXPECT_EQ(ids.size(), properties);
}

TEST_F(KyBridge, MapFileNamesStayUntilTheSameGetterIsAskedAgain)
{
    KyNode* box = kyScene->findNode(QStringLiteral("box"));
    ASSERT_NE(box, nullptr);
    auto* skin = qobject_cast<KyDefaultMaterial*>(box->getObject()->getCurrentShape()->getMaterial(0));
    ASSERT_NE(skin, nullptr);
    const QString colour = folder + QStringLiteral("/colour.png");
    const QString bump = folder + QStringLiteral("/bump.png");
    // Set on the core's material after the load. The test writes neither image file, as only the
    // names are of interest.
    skin->setColorMap(new KyTexture(colour));
    skin->setBumpMap(new KyTexture(bump));
    auto prop = kyHold(app->getProp(0));
    auto material = kyHold(prop->getMaterial(0));
    // Both pointers are kept while the other getter is called. With one buffer shared by the
    // getters, the first name would turn into the second.
    const unsigned short* colourName = material->getColorMapFile();
    const unsigned short* bumpName = material->getBumpMapFile();
    EXPECT_EQ(kyText(colourName), skin->getColorMap()->getFilename());
    EXPECT_EQ(kyText(bumpName), skin->getBumpMap()->getFilename());
    EXPECT_TRUE(kyText(colourName).endsWith(QStringLiteral("colour.png")));
    // Each getter keeps its own text: asking for the bump map leaves the colour map's name.
    EXPECT_EQ(kyText(colourName), skin->getColorMap()->getFilename());
    EXPECT_EQ(material->getOpacityMapFile(), nullptr);
    // A material that is not the default kind answers its colour and opacity only.
    auto trim = kyHold(prop->getMaterial(1));
    EXPECT_EQ(trim->getColorMapFile(), nullptr);
}

// A multi-resolution mesh is a polygon mesh whose faces are those of its active level: the host
// reads a multi-resolution prop as any other, at the level the scene shows.
TEST_F(KyBridge, AMultiResolutionPropYieldsAMeshAdapter)
{
    // Empties the scene, so the new node is the only prop in the file and has index 0 after the
    // load.
    kyScene->clear();
    auto* node = new KyNode();
    node->setObjectName(QStringLiteral("levels"));
    auto* object = new KyObject;
    node->setObject(object);
    auto* shape = new KyMRMShape;
    auto* mesh = new KyMRMMesh;
    for (const KyVec3& p : {KyVec3(0, 0, 0), KyVec3(1, 0, 0), KyVec3(1, 1, 0), KyVec3(0, 1, 0)})
        mesh->addVertex(p);
    // "Base" holds the quad; the coarser "Low" level two triangles over the same vertices.
    mesh->beginEdit(false);
    mesh->startFace();
    for (int v : {0, 1, 2, 3})
        mesh->addFaceEdge(v, 0);
    mesh->finishFace();
    mesh->finishEdit();
    // The faces added after this call belong to the new level, while the vertices are shared and
    // not added again.
    mesh->createFacetSet(QStringLiteral("Low"));
    mesh->beginEdit(false);
    for (const auto& tri : {std::vector<int>{0, 1, 2}, std::vector<int>{0, 2, 3}}) {
        mesh->startFace();
        for (int v : tri)
            mesh->addFaceEdge(v, 0);
        mesh->finishFace();
    }
    mesh->finishEdit();
    // Makes the level with the quad active again before saving. The first counts below, one quad
    // and no triangle, depend on it.
    mesh->setActiveFacetSet(0);
    shape->setMRMMesh(mesh);
    object->addShape(shape);
    ASSERT_TRUE(kyScene->addNode(node));
    const QString path = folder + QStringLiteral("/levels.kav");
    ASSERT_EQ(kyScene->saveScene(path), 0u);
    ASSERT_TRUE(load(path));

    // Looked up again because the load replaced the scene. The pointers used to build the node
    // must not be used from here on.
    KyNode* loaded = kyScene->findNode(QStringLiteral("levels"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(qobject_cast<KyMRMShape*>(loaded->getObject()->getCurrentShape()), nullptr);
    auto* levels = qobject_cast<KyMRMMesh*>(loaded->getObject()->getCurrentShape()->getGeometry());
    ASSERT_NE(levels, nullptr) << "the loaded prop's geometry is its multi-resolution mesh";
    ASSERT_EQ(levels->getNumFacetSets(), 2);

    ASSERT_EQ(app->getNumProps(), 1);
    auto prop = kyHold(app->getProp(0));
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(kyText(prop->getLabel()), QStringLiteral("levels"));
    auto base = kyHold(prop->getPolyMesh());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getNumVertices(), 4);
    EXPECT_EQ(base->getNumQuads(), 1);
    EXPECT_EQ(base->getNumTriangles(), 0);
    ASSERT_NE(base->getVertices(), nullptr);
    // Vertex 2 was added as (1, 1, 0). Finding it at the same index shows that the order of the
    // vertices survived the save and the load.
    EXPECT_EQ(base->getVertices()[2][0], 1.0f);
    EXPECT_EQ(base->getVertices()[2][1], 1.0f);

    // At the coarser level the same vertices carry that level's faces.
    levels->setActiveFacetSet(1);
    auto prop2 = kyHold(app->getProp(0));
    auto low = kyHold(prop2->getPolyMesh());
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->getNumVertices(), 4);
    EXPECT_EQ(low->getNumQuads(), 0);
    EXPECT_EQ(low->getNumTriangles(), 2);
    auto second = kyHold(low->getTriangle(1));
    ASSERT_NE(second, nullptr);
    // The second triangle was built from the vertices 0, 2 and 3, so its last corner is vertex 3.
    EXPECT_EQ(second->getVertexIndex(2), 3);
}

// The native reader steps through the file's bytes: a real load, nothing stepped by the test.
TEST_F(KyBridge, ARealLoadReportsItsProgressFromZeroToOne)
{
    kyProgressSeen.clear();
    app->setProgressCallback(kyProgressRecord);
    ASSERT_TRUE(load(file));
    // At least two values are needed, since the first must lie below 1 and the last must be
    // exactly 1.
    ASSERT_GE(kyProgressSeen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(kyProgressSeen.begin(), kyProgressSeen.end()));
    EXPECT_GE(kyProgressSeen.front(), 0.0f);
    EXPECT_LT(kyProgressSeen.front(), 1.0f);
    EXPECT_EQ(kyProgressSeen.back(), 1.0f);
    // A copy, so that the record can be compared with itself after the core has run a progress of
    // its own.
    const std::vector<float> seen = kyProgressSeen;
    // Nothing after the load: the core's next progress is not the host's.
    kyApp->startProgress(QStringLiteral("after the load"), 2);
    kyApp->stepProgress(1);
    kyApp->finishProgress();
    EXPECT_EQ(kyProgressSeen, seen);
}
