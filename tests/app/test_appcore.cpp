// Cores without interface: the home folder, the slave core, the temporary folders and the
// command line.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kyopenfileevent.h"
#include "content/kycontentmgr.h"
#include "opengl/kyopengl.h"

#include <QtCore/QTimer>

#include <gtest/gtest.h>

namespace {

// The install path has three states that the cases keep apart: no setting at all (null), a setting
// with a blank value (empty text), and a folder below the test home.
struct KyAppHomeCase
{
    const char* name;
    bool slave;
    // Null: the setting is absent.
    const char* installPath;
    // Null: KAVSTUDIO is not set.
    const char* environment;
    // Relative to the test home; null: the program's folder.
    const char* expected;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter in its
// messages; without it the struct would appear as raw bytes.
void PrintTo(const KyAppHomeCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

// TEST_P needs a fixture class to hang the parameter on. It holds nothing, because each case
// carries its whole set-up.
class KyAppHome : public testing::TestWithParam<KyAppHomeCase>
{
};

// The stored setting and the environment variable have to be in place before the core is
// initialised, because init() settles which home the core uses.
TEST_P(KyAppHome, HomeComesFromInstallPathThenKavStudioThenTheProgramFolder)
{
    const KyAppHomeCase& c = GetParam();
    const QString home = KyAppTest::home();
    // Both candidate folders are laid out in every case, even when a case uses neither, so the
    // result depends on which source wins and not on which folder happens to exist.
    for (const char* folder : {"/installed", "/environment"})
        KyTestHome::makeLayout(home + QLatin1String(folder));
    // The inner test looks at the first character: "" writes "InstallPath=" with a blank value,
    // "/installed" writes the full folder path, and null skips the settings file altogether.
    if (c.installPath)
        KyAppTest::writeSettings({QStringLiteral("InstallPath=") + (*c.installPath ? home + QLatin1String(c.installPath) : QString())});
    if (c.environment)
        qputenv("KAVSTUDIO", QFile::encodeName(home + QLatin1String(c.environment)));
    KyAppTestCore core({}, false, c.slave);
    ASSERT_TRUE(core.init());
    // A case without an expected folder falls back to the test home, which stands for the
    // program's folder here.
    const QString expected = c.expected ? home + QLatin1String(c.expected) : home;
    EXPECT_EQ(core->getHomePath(), expected);
    // The log is created in the home that was chosen, which shows that the choice is used for
    // files and not just reported by the getter.
    EXPECT_TRUE(QFileInfo::exists(expected + QStringLiteral("/log.txt")));
}

// The cases go down the order of precedence: a filled install path beats the environment, a blank
// one counts as absent and lets the environment decide, and with neither the program's folder
// remains. The last case sets both for a core that is not a slave and expects both to be ignored.
INSTANTIATE_TEST_SUITE_P(
    Sources, KyAppHome,
    testing::Values(KyAppHomeCase{"InstallPath", true, "/installed", "/environment", "/installed"},
                    KyAppHomeCase{"EmptyInstallPathThenEnvironment", true, "", "/environment", "/environment"},
                    KyAppHomeCase{"EnvironmentOnly", true, nullptr, "/environment", "/environment"},
                    KyAppHomeCase{"EmptyInstallPathAlone", true, "", nullptr, nullptr},
                    KyAppHomeCase{"NothingSet", true, nullptr, nullptr, nullptr},
                    KyAppHomeCase{"NotSlaveIgnoresBoth", false, "/installed", "/environment", nullptr}),
    [](const testing::TestParamInfo<KyAppHomeCase>& info) { return std::string(info.param.name); });

// A slave core runs through its whole life here, from init() past a repeated init() and a
// cancelled progress to its exit. No window may appear on the way, and the globals must be null at
// the end.
TEST(KyAppSlave, SlaveCoreHasNoInterfaceNoDialogAndStillWritesItsExitLines)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_TRUE(core->isSlave());
    EXPECT_TRUE(core->isStarting());
    // The OpenGL object exists although OpenGL was never initialised, so code that asks it for
    // extensions or buffer support gets zero or false and needs no null check in a slave core.
    ASSERT_NE(kyOGL, nullptr);
    EXPECT_FALSE(KyOpenGL::isOGLInitialized());
    EXPECT_EQ(kyOGL->getNumOGLExtensions(), 0);
    EXPECT_FALSE(kyOGL->isVBOSupported());
    EXPECT_EQ(core->getInterface(), nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_EQ(core->getStyle(), nullptr);
    EXPECT_EQ(core->getStyleDefinition(), QString());

    // Log lines may still sit in the buffer. Flushing before each of the two reads makes the files
    // comparable, so a line written by the second init() would show as a difference.
    core->flushLogBuffer();
    const QByteArray logBefore = KyTestHome::readFile(KyAppTest::logPath());
    EXPECT_TRUE(core.init());
    core->flushLogBuffer();
    EXPECT_EQ(KyTestHome::readFile(KyAppTest::logPath()), logBefore) << "a second init does nothing";

    // The program that drives a slave core follows its progress through the signals alone.
    KyAppSignalRecorder recorder;
    QStringList& seen = recorder.seen;
    // The recorder's context object is the receiver of these connections, so Qt drops them when
    // that object is destroyed and no signal can reach the list after that.
    QObject::connect(&core.app(), &KyApp::progressStarting, recorder.context(),
                     [&](int total) { seen << QStringLiteral("start %1").arg(total); });
    QObject::connect(&core.app(), &KyApp::progressUpdate, recorder.context(),
                     [&](int step) { seen << QStringLiteral("update %1").arg(step); });
    QObject::connect(&core.app(), &KyApp::progressFinished, recorder.context(),
                     [&]() { seen << QStringLiteral("finished"); });
    QObject::connect(&core.app(), &KyApp::progressCancelled, recorder.context(),
                     [&]() { seen << QStringLiteral("cancelled"); });
    // With a total of 10, the step of 3 reports 3, and the update to 12 is held to the total and
    // reports 10. Cancelling adds "cancelled", and by the end of finishProgress() a single
    // "finished" has followed it.
    core->startProgress(QStringLiteral("work"), 10);
    EXPECT_TRUE(core->progressIsActive());
    core->stepProgress(3);
    core->updateProgress(12);
    core->cancelProgress();
    core->finishProgress();
    EXPECT_EQ(recorder.take(), (QStringList{QStringLiteral("start 10"), QStringLiteral("update 3"),
                                            QStringLiteral("update 10"), QStringLiteral("cancelled"),
                                            QStringLiteral("finished")}));
    EXPECT_FALSE(core->progressIsActive());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "no progress dialog";

    // The exit lines are written while the core goes down, so the core has to be destroyed here,
    // before the log is read, and not at the end of the scope.
    core.destroy();
    const QStringList lines = KyAppTest::logLines();
    // The lines are taken from the end by index, so a shorter log must stop the test before size()
    // - 2 turns negative.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(lines.size() - 2),
              QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------"));
    EXPECT_EQ(lines.last(), QStringLiteral("~"));
    EXPECT_EQ(kyOGL, nullptr);
    EXPECT_EQ(kyApp, nullptr);
}

// A KAVSTUDIO folder that does not exist is still taken as the home. The log then has nowhere to
// go, so flushing reports false, and the core goes on working without a file.
TEST(KyAppSlave, MissingKavStudioFolderKeepsTheLogInTheBuffer)
{
    const QString missing = KyAppTest::home() + QStringLiteral("/no/such/folder");
    qputenv("KAVSTUDIO", QFile::encodeName(missing));
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(core->getHomePath(), missing);
    EXPECT_FALSE(core->flushLogBuffer());
    // A temporary name is still handed out, although its folder cannot be assumed to exist below a
    // home that is missing.
    EXPECT_EQ(core->getTempFilename(), KyAppTest::slaveTempPath(missing) + QStringLiteral("/d1"));
    core.destroy();
    // Neither the start, nor the request for a temporary name, nor the exit may create the missing
    // home as a side effect.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// Emptying covers the files directly in temp and in its render folder. Any other folder, such as
// keep, is left with its content.
TEST(KyAppTemp, TempFoldersAreEmptiedAtInitAndAtExitButSubFoldersStay)
{
    const QString temp = KyAppTest::home() + QStringLiteral("/temp");
    // The hidden file is here because a Qt directory listing leaves out dot files unless it is
    // asked for them.
    const QStringList leftOver = {temp + QStringLiteral("/d1"), temp + QStringLiteral("/a.txt"),
                                  temp + QStringLiteral("/.hidden"), temp + QStringLiteral("/render/r"),
                                  temp + QStringLiteral("/render/frame.tif")};
    for (const QString& file : leftOver)
        ASSERT_TRUE(KyTestHome::writeFile(file, "left over"));
    ASSERT_TRUE(KyTestHome::writeFile(temp + QStringLiteral("/keep/inside.txt"), "kept"));

    KyAppTestCore core({}, false, false);
    ASSERT_TRUE(core.init());
    for (const QString& file : leftOver)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("/keep/inside.txt")));

    // The same files are written again after init() has removed them, so the second round of
    // checks shows the work of the exit alone.
    for (const QString& file : leftOver)
        ASSERT_TRUE(KyTestHome::writeFile(file, "made during the run"));
    core.destroy();
    for (const QString& file : leftOver)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("/keep/inside.txt")));
}

// A slave core may share its home with a program that is still running, so it cleans and finally
// removes its own folder and must not touch files it did not make.
TEST(KyAppTemp, SlaveCoreKeepsItsFilesInAFolderOfItsOwnAndLeavesTheOthers)
{
    const QString home = KyAppTest::home();
    const QStringList others = KyTestHome::writeRunningProgramTemp(home);
    const QString own = KyAppTest::slaveTempPath(home);
    // A folder that a dead process of the same number left is this core's own.
    ASSERT_TRUE(KyTestHome::writeFile(own + QStringLiteral("/stale"), "from an earlier process"));

    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    EXPECT_EQ(core->getTempPath(), own);
    EXPECT_FALSE(QFileInfo::exists(own + QStringLiteral("/stale")));
    EXPECT_TRUE(QFileInfo(own).isDir()) << "made at start";
    core->flushLogBuffer();
    // The buffer was flushed just before, so the line is in the file by now; a result of 0 or more
    // is the position at which it was found.
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Temp folder: ") + own), 0);

    const QString file = core->getTempFilename();
    EXPECT_EQ(file, own + QStringLiteral("/d1"));
    ASSERT_TRUE(KyTestHome::writeFile(file, "own"));
    EXPECT_EQ(core->getTempRenderFilename(), own + QStringLiteral("/render/r"));
    // A file in a nested folder shows that the exit removes the slave's folder with everything
    // below it, whereas the other kind of core keeps its temp folder and the sub-folders in it.
    ASSERT_TRUE(KyTestHome::writeFile(own + QStringLiteral("/render/r.png"), "own render"));
    for (const QString& other : others)
        EXPECT_TRUE(QFileInfo::exists(other)) << other.toStdString();

    core.destroy();
    EXPECT_FALSE(QFileInfo::exists(own));
    // The content is compared and not just the file's presence, so a file that was emptied or
    // written anew would be noticed too.
    for (const QString& other : others)
        EXPECT_EQ(KyTestHome::readFile(other), QByteArray("kept by the running program")) << other.toStdString();
}

namespace {

struct KyAppTempNamesCase
{
    const char* name;
    bool slave;
};

void PrintTo(const KyAppTempNamesCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class KyAppTempNames : public testing::TestWithParam<KyAppTempNamesCase>
{
};

// The two kinds of core differ in where their temporary folder lies; the numbering and the making
// of missing folders are the same for both.
TEST_P(KyAppTempNames, TemporaryNamesCountUpAndRecreateTheFolder)
{
    KyAppTestCore core({}, false, GetParam().slave);
    ASSERT_TRUE(core.init());
    const QString temp = GetParam().slave ? KyAppTest::slaveTempPath(KyAppTest::home())
                                          : KyAppTest::home() + QStringLiteral("/temp");
    // The folder is removed after init(), so for the program's core its presence below shows that
    // asking for a name also makes the folder again.
    ASSERT_TRUE(QDir(KyAppTest::home() + QStringLiteral("/temp")).removeRecursively());
    EXPECT_EQ(core->getTempFilename(), temp + QStringLiteral("/d1"));
    EXPECT_TRUE(QFileInfo(temp).isDir());
    // No file was ever written under the first name, yet the next one is d2: the number comes from
    // a counter and not from the files found in the folder.
    EXPECT_EQ(core->getTempFilename(), temp + QStringLiteral("/d2"));
    // The render name has no counter. Both rounds must give the same name, so a caller that needs
    // two render files at once cannot get them from here.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(core->getTempRenderFilename(), temp + QStringLiteral("/render/r"));
        EXPECT_TRUE(QFileInfo(temp + QStringLiteral("/render")).isDir());
    }
}

INSTANTIATE_TEST_SUITE_P(Cores, KyAppTempNames,
                         testing::Values(KyAppTempNamesCase{"Program", false}, KyAppTempNamesCase{"Slave", true}),
                         [](const testing::TestParamInfo<KyAppTempNamesCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(KyAppPaths, FoldersOfTheHomeAndTheLoadSavePath)
{
    {
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        const QString home = KyAppTest::home();
        // The getters are kept as pointers to const member functions, so that one loop can call
        // each on the same core. The temp path is checked apart from them, because a slave core's
        // does not follow the plain home-plus-folder pattern.
        const std::pair<QString (KyApp::*)() const, const char*> folders[] = {
            {&KyApp::getShadersPath, "/shaders"},     {&KyApp::getUtilitiesPath, "/bin"},
            {&KyApp::getPluginsPath, "/plugins"},
            {&KyApp::getScriptsPath, "/scripts"},     {&KyApp::getResourcesPath, "/resources"},
            {&KyApp::getDocumentationPath, "/docs"},
        };
        for (const auto& [getter, folder] : folders)
            EXPECT_EQ((core.app().*getter)(), home + QLatin1String(folder));
        EXPECT_EQ(core->getTempPath(), KyAppTest::slaveTempPath(home));
        EXPECT_EQ(core->getLoadSavePath(), home + QStringLiteral("/content"));
        // An empty path does not clear the setting to nothing; the getter still answers with the
        // home's content folder.
        core->setLoadSavePath(QString());
        EXPECT_EQ(core->getLoadSavePath(), home + QStringLiteral("/content"));
        core->setLoadSavePath(home + QStringLiteral("/scenes"));
        EXPECT_EQ(core->getLoadSavePath(), home + QStringLiteral("/scenes"));
    }
    // The core's scope has closed by now, so the file is read after everything the core had to
    // store was written.
    EXPECT_TRUE(KyAppTest::readSettingsWithPython().contains(QStringLiteral("General/LoadSaveDir=")
                                                             + KyAppTest::home() + QStringLiteral("/scenes")));
}

namespace {

struct KyAppOpenFileCase
{
    const char* name;
    QStringList arguments;
    // Empty means that no settings file is written for the case, which differs from the stored
    // word "none".
    QString startupScene;
    // "file merge" of each event the content manager received.
    QStringList expected;
};

void PrintTo(const KyAppOpenFileCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class KyAppOpenFile : public testing::TestWithParam<KyAppOpenFileCase>
{
};

// A file named on the command line is opened as new; without one the stored start-up scene is
// merged. Both arrive as events sent to the application, and the spy notes them there.
TEST_P(KyAppOpenFile, StartUpOpensTheNamedFileElseTheStartupSceneMerged)
{
    const KyAppOpenFileCase& c = GetParam();
    if (!c.startupScene.isEmpty())
        KyAppTest::writeSettings({QStringLiteral("StartupScene=") + c.startupScene});
    // The spy is declared before the core and is therefore destroyed after it, so the filter stays
    // valid for as long as the application can receive events.
    KyAppOpenFileSpy spy;
    KyAppTestCore core(c.arguments, false, false);
    // The filter has to be in place before run(), as the events of the start-up are sent during
    // it.
    core->installEventFilter(&spy);
    // The events arrive in the loop; a zero timer posted now runs after them.
    EXPECT_TRUE(core.run([&]() { QTimer::singleShot(0, &core.app(), &KyApp::quit); }, true));
    // The whole list is compared, so an additional event fails the case just as a missing one
    // does.
    EXPECT_EQ(spy.received, c.expected);
}

// With scene1 and scene2 named, a single event for scene1 is expected. A named file also
// suppresses the stored scene entirely instead of being opened beside it. The word "none" and a
// lone switch such as "-verbose" both lead to no event at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, KyAppOpenFile,
    testing::Values(
        KyAppOpenFileCase{"FirstFileOnly", {QStringLiteral("scene1"), QStringLiteral("scene2")}, QString(),
                          {QStringLiteral("scene1 new")}},
        KyAppOpenFileCase{"FileBeatsStartupScene", {QStringLiteral("scene1")}, QStringLiteral("/x/start.kav"),
                          {QStringLiteral("scene1 new")}},
        KyAppOpenFileCase{"StartupSceneMerged", {}, QStringLiteral("/x/start.kav"),
                          {QStringLiteral("/x/start.kav merge")}},
        KyAppOpenFileCase{"NoneStoredAsNone", {}, QStringLiteral("none"), {}},
        KyAppOpenFileCase{"Nothing", {QStringLiteral("-verbose")}, QString(), {}}),
    [](const testing::TestParamInfo<KyAppOpenFileCase>& info) { return std::string(info.param.name); });

// An argument with one or two leading dashes that is not known is logged with its dashes, and the
// start still succeeds.
TEST(KyAppCommandLine, UnknownSwitchesAreReportedAndChangeNothing)
{
    KyAppTestCore core({QStringLiteral("-verbose"), QStringLiteral("--x"), QStringLiteral("file.kav")}, false, false);
    EXPECT_TRUE(core.run([]() {}));
    // The core is still alive when the log is read, so its buffer has to be written out first.
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("Unknown argument \"-verbose\" passed to application.")), 0);
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("Unknown argument \"--x\" passed to application.")), 0);
}

// App.isRunning() is joined into the logged text, so the line "hello from true" proves that the
// script ran inside the loop and not during the start before it. The callback does nothing, which
// leaves App.quit() in the script to end the run.
TEST(KyAppCommandLine, AScriptNamedOnTheCommandLineRunsOnceTheLoopStarts)
{
    const QString script = KyAppTest::home() + QStringLiteral("/content/hello.ks");
    ASSERT_TRUE(KyTestHome::writeFile(script, "App.log(\"hello from \" + App.isRunning()); App.quit();\n"));
    KyAppTestCore core({script}, false, false);
    EXPECT_TRUE(core.run([]() {}, true));
    EXPECT_EQ(core->getLoadSavePath(), KyAppTest::home() + QStringLiteral("/content"));
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("hello from true")), 0);
}

// A start that fails has to return false, leave no interface behind and still close the log
// properly. The user's message goes through the message service, where the test can read the
// request back.
TEST(KyAppInterfaceless, WithoutOpenGLTheStartEndsAndTheServiceIsAsked)
{
    // The offscreen platform without a display offers no OpenGL.
    qunsetenv("DISPLAY");
    KyAppTestCore core({}, true, false);
    // The requests are kept in a list shared by the whole process, so those of earlier tests are
    // cleared before the start whose single request is counted below.
    KyMessageService::clearRequests();
    EXPECT_FALSE(core.run([]() {}));
    const QList<KyMessageService::Request> asked = KyMessageService::requests();
    // The count is asserted, not merely expected, because first() on an empty list is not allowed.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().icon, KyMessageService::Critical);
    EXPECT_EQ(asked.first().caption, QStringLiteral("KAV Studio"));
    EXPECT_EQ(asked.first().text, QStringLiteral("OpenGL support is required to run KAV Studio.\nPlease contact a video "
                                                 "card provider to get an OpenGL-compatible graphics card"));
    EXPECT_EQ(core->getInterface(), nullptr);
    // Destroying the core writes the end of the log, so the closing "~" can be checked even though
    // run() never succeeded.
    core.destroy();
    const QStringList lines = KyAppTest::logLines();
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("No OpenGL available on this machine, KAV Studio can not start!")), 0);
    EXPECT_EQ(lines.last(), QStringLiteral("~"));
}
