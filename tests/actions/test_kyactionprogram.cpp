// KavStudio itself: a RunOnce script walks the menu tree that the program built, and a real
// Ctrl+Q sent to the main window ends the program; real keys run the parameter commands whose
// work is a script of the installation, and the dialog one of them shows is answered as a user
// answers it.
#include "kytesthome.h"
#include "kyprivatexserver.h"
#include "kytestprogram.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

namespace {

// A screenshot of a window of the running program, kept beside the test program for a reader to
// look at after the run. Null when it could not be taken.
QImage kyWindowShot(const QString& window, const QString& fileName)
{
    const QString shot = QDir::current().absoluteFilePath(fileName);
    QFile::remove(shot);
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), window, shot});
    std::cout << "screenshot: " << shot.toStdString() << std::endl;
    return QImage(shot);
}

// How many colours every other pixel of every other row shows: an empty or black window shows
// one or two, a dialog with its controls drawn many.
int kyColourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

const char kyMenuWalkScript[] =
    "function walk(menu, depth) {\n"
    "    var pad = \"\";\n"
    "    for (var d = 0; d < depth; ++d)\n"
    "        pad += \". \";\n"
    "    for (var i = 0; i < menu.getNumItems(); ++i) {\n"
    "        var item = menu.getItem(i);\n"
    "        if (item.type == 0)\n"
    "            App.log(\"menu \" + pad + \"-\");\n"
    "        else if (item.type == 3) {\n"
    "            App.log(\"menu \" + pad + \"+\" + item.subMenuLabel);\n"
    "            walk(item.getSubMenu(), depth + 1);\n"
    "        } else\n"
    "            App.log(\"menu \" + pad + item.action);\n"
    "    }\n"
    "}\n"
    "walk(MainWindow.getActionMgr().getMenu(), 0);\n";

// The default interface as the walk writes it, menus opened by "+", nested by ". ".
const char* const kyDefaultTree[] = {
    "+&File", ". KyNewAction", ". -", ". KyOpenAction", ". KyMergeAction", ". KySaveAction", ". +Save As",
    ". . KySaveAsSceneAction", ". KySaveLastRenderAction", ". -", ". KyImportAction", ". KyExportAction", ". -",
    ". KyExitAction",
    "+&Edit", ". KyUndoAction", ". KyRedoAction", ". -", ". KyDeleteAction", ". KyDeleteAllLightsAction",
    ". KyDeleteAllCamerasAction", ". -", ". KyCopyAction", ". KyPasteAction", ". -", ". KyBackdropAction", ". -",
    ". KyAudioAction", ". -", ". KyPreferencesAction", ". -", ". KyCustomizeAction",
    "+&View", ". +&Interface Layout", ". . KySelectLayoutAction", ". . -", ". . KySaveLayoutAction",
    ". . KyDeleteLayoutAction", ". +Interface &Style", ". . KySelectStyleAction", ". . -", ". . KySaveStyleAction",
    ". . KyDeleteStyleAction", ". . -", ". . KyCustomColorsAction", ". +&Viewport Layout", ". . KySingleViewAction",
    ". . KySideBySideAction", ". . KyTopAndBottomAction", ". . KyFourViewsAction", ". . Ky2Right1LeftAction",
    ". . Ky2Top1BottomAction", ". . Ky2Left1RightAction", ". . Ky2Bottom1TopAction", ". . Ky3Right1LeftAction",
    ". . Ky3Top1BottomAction", ". . Ky3Left1RightAction", ". . Ky3Bottom1TopAction", ". +&Tabs",
    ". . KyContentPaneAction", ". . KyHelpPaneAction", ". . KyRenderPaneAction", ". . KyScenePaneAction",
    ". . KyShaderPaneAction", ". . KyTimePaneAction", ". . KyViewPaneAction", ". -",
    ". KyAlwaysOnTopAction",
    "+&Render", ". KyRenderAction", ". KyRenderSettingsAction",
    "+&Create", ". KyNewCameraAction", ". KyNewPointLightAction", ". KyNewDistantLightAction",
    ". KyNewSpotlightAction", ". KyNewNodeAction",
    "+&Tools", ". KyPickToolAction", ". KyRotateToolAction", ". KyTranslateToolAction", ". KyScaleToolAction",
    ". KyMaterialPickToolAction",
    "+&Help", ". KyQuickStartAction", ". KyKavStudioHelpAction", ". -", ". +&Online Resources",
    ". . KyKavStudioOnlineHelpAction", ". . -", ". . KyFrequentQuestionsAction", ". . KyKAVWebSiteAction",
    ". . KyKAVTutorialsAction", ". . KyKAVForumsAction", ". . KyKAVGalleriesAction", ". -", ". KyWhatsThisAction",
    ". -", ". KyAboutKavStudioAction", ". KyAboutHardwareAction", ". KyAboutPluginsAction", ". -",
    ". KyReportABugAction",
};

// The output of an xdotool run, or an empty text when it failed.
QString kyXdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// Runs <home>/KavStudio answering every message box by default (or, shown, showing them for real),
// types ctrl+q into its main window once that shows (the splash screen is a window of the program
// too) and waits for the end; beforeQuit first acts on the focused main window. False when the
// window never showed or the program did not end.
bool kyRunAndQuitWithCtrlQ(const QString& home, QProcess& program, bool shown = false,
                           const std::function<void(const QString&)>& beforeQuit = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (shown) {
        env.remove(QStringLiteral("KY_MESSAGE_ANSWERS"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    } else {
        env.insert(QStringLiteral("KY_MESSAGE_ANSWERS"), QString());
    }
    program.setProcessEnvironment(env);
    program.start(home + QStringLiteral("/KavStudio"), {});
    if (!program.waitForStarted(10000))
        return false;
    const QString window = KyTestProgram::findWindow(program, QStringLiteral("^KAV Studio 2"));
    EXPECT_FALSE(window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    if (!window.isEmpty()) {
        KyTestProgram::focusWindow(program, window);
        if (beforeQuit) {
            beforeQuit(window);
            EXPECT_TRUE(KyTestProgram::focusWindow(program, window));
        }
        // The key release may find the window gone already, which xdotool reports as a failure.
        kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+q")});
    }
    // waitForFinished answers false for a program that has ended already, as it may have while the
    // keys were sent.
    const bool ended = !window.isEmpty() && (program.state() == QProcess::NotRunning || program.waitForFinished(30000));
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    return ended;
}

// A figure in the air with its left thigh turned and selected; each step recorded afterwards is
// logged with the lowest point of the figure and the angles of its right thigh, and the program
// ends after the symmetry step (a quit by the keys would ask about the changed scene).
const char kyFigureScript[] =
    "var figure = new KySkeleton(); figure.setName('Figure'); Scene.addNode(figure);\n"
    "function bone(parent, name) { var b = new KyBone(); b.setName(name); Scene.addNode(b); parent.addNodeChild(b); return b; }\n"
    "var hip = bone(figure, 'hip'); var lThigh = bone(hip, 'lThigh'); var rThigh = bone(hip, 'rThigh');\n"
    "figure.getYPosControl().setValue(40);\n"
    "lThigh.getXRotControl().setValue(10); lThigh.getYRotControl().setValue(20); lThigh.getZRotControl().setValue(30);\n"
    "Scene.selectAllNodes(false); lThigh.select(true);\n"
    "UndoStack.clearAll();\n"
    "UndoStack.undoCaptionChanged.connect(function(caption) {\n"
    "    var f = Scene.findNode('Figure'); var r = f.findBone('rThigh');\n"
    "    App.log('step ' + caption + ' ' + Math.round(f.getWSBoundingBox().min.y * 1000) / 1000 + ' ' +\n"
    "            [r.getXRotControl().getValue(), r.getYRotControl().getValue(), r.getZRotControl().getValue()].join());\n"
    "    if (caption == 'Symmetry')\n"
    "        App.quit();\n"
    "});\n"
    "App.log('figure ready');\n";

} // namespace

TEST(KavStudioActions, CtrlDPutsTheFigureOnTheFloorAndShiftYMirrorsItsLeftSideThroughTheSymmetryDialog)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("parameters"));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/figure.ks"), kyFigureScript));
    // Shown for real: no answers queued for the program's boxes and dialogs.
    const std::unique_ptr<QProcess> program =
        KyTestProgram::start(home, {}, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("KY_MESSAGE_ANSWERS=")});
    ASSERT_NE(program, nullptr);
    const QString log = home + QStringLiteral("/log.txt");
    ASSERT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("figure ready"), 60000))
        << KyTestHome::readFile(log).toStdString();
    const QString window = KyTestProgram::findWindow(*program, QStringLiteral("^KAV Studio 2"));
    ASSERT_FALSE(window.isEmpty()) << KyTestHome::readFile(log).toStdString();
    KyTestProgram::idle(*program, 1000);
    ASSERT_TRUE(KyTestProgram::focusWindow(*program, window));

    // The figure's bones are twenty units about their origins: its lowest point was at 30.
    kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+d")});
    EXPECT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("step Move To Floor 0 0,0,0"), 30000))
        << KyTestHome::readFile(log).toStdString();

    kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("shift+y")});
    const QString dialog = KyTestProgram::findWindow(*program, QStringLiteral("^Symmetry$"));
    ASSERT_FALSE(dialog.isEmpty()) << KyTestHome::readFile(log).toStdString();
    KyTestProgram::idle(*program, 1000);
    ASSERT_TRUE(KyTestProgram::focusWindow(*program, dialog));
    // Kept beside the test program, for a reader to look at after the run.
    const QImage image = kyWindowShot(dialog, QStringLiteral("symmetry_dialog.png"));
    ASSERT_FALSE(image.isNull());
    // A dialog with a group of choices and buttons on it, not an empty or black window.
    EXPECT_GT(kyColourCount(image), 8);

    // Return takes the choice the dialog starts with, "Left to Right".
    kyXdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("step Symmetry 0 10,-20,-30"), 30000))
        << KyTestHome::readFile(log).toStdString();

    // The quit may have come while the log was read: waitForFinished answers false for an ended program.
    if (program->state() != QProcess::NotRunning && !program->waitForFinished(30000)) {
        program->kill();
        program->waitForFinished(5000);
        FAIL() << "the program did not quit";
    }
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
}

// The content search run by a script in the real program, its dialog driven by keys: Return
// starts the walk over a home folder of 40 000 folders and Escape at once stops it.
TEST(KavStudioActions, EscapeStopsTheContentSearchOfAScriptAtTheNextFolder)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("contentsearch"));
    const QString user = home + QStringLiteral("/user");
    for (int a = 0; a < 40; ++a) {
        const QString top = user + QStringLiteral("/t%1").arg(a);
        ASSERT_TRUE(QDir().mkpath(top));
        QDir dir(top);
        for (int b = 0; b < 1000; ++b)
            dir.mkdir(QStringLiteral("f%1").arg(b));
    }
    // The start-up offer of the same search is done with, so that only the script's shows.
    ASSERT_TRUE(KyTestHome::writeFile(KyTestHome::settingsFile(), "[General]\nDidDirSearch=true\n"));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/search.ks"),
                                      "App.log('search starts');\n"
                                      "var found = App.getContentMgr().doContentSearch();\n"
                                      "App.log('search returned ' + found);\n"
                                      "App.quit();\n"));
    const std::unique_ptr<QProcess> program = KyTestProgram::start(
        home, {}, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("KY_MESSAGE_ANSWERS="), QStringLiteral("HOME=") + user});
    ASSERT_NE(program, nullptr);
    const QString log = home + QStringLiteral("/log.txt");
    ASSERT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("search starts"), 60000))
        << KyTestHome::readFile(log).toStdString();
    const QString dialog = KyTestProgram::findWindow(*program, QStringLiteral("^Search for content directories$"));
    ASSERT_FALSE(dialog.isEmpty()) << KyTestHome::readFile(log).toStdString();
    ASSERT_TRUE(KyTestProgram::focusWindow(*program, dialog));
    QElapsedTimer clock;
    clock.start();
    kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), dialog, QStringLiteral("Return"), QStringLiteral("Escape")});
    ASSERT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("search returned false"), 30000))
        << KyTestHome::readFile(log).toStdString();
    EXPECT_LT(clock.elapsed(), 10000);
    // waitForFinished answers false for a program that has ended already.
    EXPECT_TRUE(program->state() == QProcess::NotRunning || program->waitForFinished(30000));

    const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(log)));
    const QString searching = QStringLiteral("Searching for content directories on ");
    qsizetype first = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(searching))
            continue;
        if (first < 0)
            first = i;
        EXPECT_NE(lines.at(i), searching + QStringLiteral("/"));
    }
    ASSERT_GE(first, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.at(first), searching + user);
    const qsizetype cancelled = lines.indexOf(QStringLiteral("User cancelled search."), first);
    EXPECT_GT(cancelled, first);
    EXPECT_LT(cancelled, lines.indexOf(QStringLiteral("search returned false")));
}

// F2 in the running program opens the preferences as a user sees them; Return applies the pages
// and Escape closes the dialog.
TEST(KavStudioActions, F2OpensThePreferencesWhoseReturnAppliesThePages)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("preferences"));
    ASSERT_TRUE(KyTestHome::writeFile(KyTestHome::settingsFile(), "[General]\nDidDirSearch=true\nAutoUpdate=2\n"));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/ready.ks"), "App.log('ready');\n"));
    const std::unique_ptr<QProcess> program =
        KyTestProgram::start(home, {}, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("KY_MESSAGE_ANSWERS=")});
    ASSERT_NE(program, nullptr);
    const QString log = home + QStringLiteral("/log.txt");
    ASSERT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("ready"), 60000));
    const QString window = KyTestProgram::findWindow(*program, QStringLiteral("^KAV Studio 2"));
    ASSERT_FALSE(window.isEmpty()) << KyTestHome::readFile(log).toStdString();
    KyTestProgram::idle(*program, 1000);
    ASSERT_TRUE(KyTestProgram::focusWindow(*program, window));
    kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("F2")});
    const QString dialog = KyTestProgram::findWindow(*program, QStringLiteral("^Preferences$"));
    ASSERT_FALSE(dialog.isEmpty()) << KyTestHome::readFile(log).toStdString();
    KyTestProgram::idle(*program, 1000);
    ASSERT_TRUE(KyTestProgram::focusWindow(*program, dialog));

    const QImage image = kyWindowShot(dialog, QStringLiteral("preferences_dialog.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 400);
    EXPECT_GE(image.height(), 260);
    EXPECT_GT(kyColourCount(image), 8);

    kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), dialog, QStringLiteral("Return")});
    KyTestProgram::idle(*program, 500);
    if (!kyXdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Preferences$")}).isEmpty())
        kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), dialog, QStringLiteral("Escape")});
    KyTestProgram::idle(*program, 500);
    EXPECT_TRUE(kyXdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Preferences$")}).isEmpty());
    ASSERT_TRUE(KyTestProgram::focusWindow(*program, window));
    kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+q")});
    if (program->state() != QProcess::NotRunning)
        EXPECT_TRUE(program->waitForFinished(30000));

    // What the pages wrote, as python's configparser reads the settings file.
    const KyProgramRun python = KyTestProgram::runProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import configparser, sys\np = configparser.RawConfigParser()\np.optionxform = str\n"
                        "p.read(sys.argv[1])\nfor s in p.sections():\n    for k, v in p.items(s):\n"
                        "        print(s + '/' + k + '=' + v)\n"),
         KyTestHome::settingsFile()},
        {}, 30000);
    const QStringList settings = KyTestProgram::lines(python.standardOutput);
    for (const char* line : {"General/AutoUpdate=2", "General/QuickDraw=0", "General/ToolTips=true", "General/CamOnNew=true",
                             "General/DefaultLimitsAction=0"})
        EXPECT_TRUE(settings.contains(QLatin1String(line))) << line << "\n" << settings.join(QLatin1Char('\n')).toStdString();
}

TEST(KavStudioActions, TheMenuTreeIsTheDefaultInterfaceAndCtrlQEndsTheProgram)
{
    // Keys typed into the focused window, on a server of their own: on the shared one another test's
    // dialog can take the focus between the focus and the key, and the key would close it.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("menus"));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/menus.ks"), kyMenuWalkScript));

    QProcess program;
    ASSERT_TRUE(kyRunAndQuitWithCtrlQ(home, program));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt"))));
    QStringList walked;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("menu ")))
            walked << line.mid(5);
    }
    QStringList expected;
    for (const char* line : kyDefaultTree)
        expected << QLatin1String(line);
    EXPECT_EQ(walked, expected) << walked.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------")));
}

TEST(KavStudioActions, CopiedSettingsAreLetGoWhenTheProgramQuitsAndItEndsWell)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("copyquit"));
    // The settings of a node of the new scene are copied; the paste command tells when it can
    // paste, and the program is left with a copy held.
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/copy.ks"),
                                      "var mgr = MainWindow.getActionMgr();\n"
                                      "var paste = mgr.findAction(\"KyPasteAction\");\n"
                                      "paste.changed.connect(function() { App.log(\"paste \" + paste.enabled); });\n"
                                      "var node = Scene.getNode(0);\n"
                                      "Scene.setPrimarySelection(node);\n"
                                      "App.log(\"copy from \" + node.objectName);\n"
                                      "mgr.findAction(\"KyCopyAction\").trigger();\n"));
    QProcess program;
    ASSERT_TRUE(kyRunAndQuitWithCtrlQ(home, program));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt"))));
    QStringList paste;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("copy from ")) || line.startsWith(QLatin1String("paste ")))
            paste << line;
    }
    ASSERT_EQ(paste.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(paste[0], QStringLiteral("copy from "));
    // On at the copy, off again as the program closes.
    EXPECT_EQ(paste.mid(1), QStringList({QStringLiteral("paste true"), QStringLiteral("paste false")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------")));
}

namespace {

// Logs, under a prefix, every setting of the interface that the interface file keeps.
const char kyInterfaceReport[] =
    "function report(prefix) {\n"
    "    var mgr = MainWindow.getActionMgr();\n"
    "    var vm = MainWindow.getViewportMgr();\n"
    "    var edit = mgr.getMenu().findSubMenu('&Edit');\n"
    "    var last = edit.getItem(edit.getNumItems() - 1);\n"
    "    var customs = [];\n"
    "    for (var i = 0; i < mgr.getNumCustomActions(); ++i)\n"
    "        customs.push([mgr.getCustomActionName(i), mgr.getCustomActionText(i), mgr.getCustomActionShortcut(i),\n"
    "                      mgr.getCustomActionIcon(i), mgr.getCustomActionScript(i)].join('/'));\n"
    "    App.log(prefix + 'keys ' + mgr.findAction('KyOpenAction').shortcut + '|' + mgr.findAction('KyNewAction').shortcut);\n"
    "    App.log(prefix + 'icon ' + mgr.findAction('KyExitAction').iconFile);\n"
    "    App.log(prefix + 'customs ' + customs.join(' '));\n"
    "    App.log(prefix + 'edit ends ' + last.action);\n"
    "    var bar = MainWindow.getPaneMgr().getToolBar(0);\n"
    "    App.log(prefix + 'toolbar ' + bar.objectName + ' ' + bar.getNumItems());\n"
    "    App.log(prefix + 'pane menu ' + MainWindow.getPaneMgr().getPane(0).getOptionsMenu().getNumItems());\n"
    "    App.log(prefix + 'tool menu ' + vm.getTool(0).getOptionsMenu().getNumItems());\n"
    "    App.log(prefix + 'pan ' + vm.getAccelerator(3) + ' ' + vm.getAccelerator('Alt+Shift+MidMB'));\n"
    "}\n";

QStringList kyReported(const QStringList& lines, const QString& prefix)
{
    QStringList reported;
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            reported << line.mid(prefix.size());
    }
    return reported;
}

} // namespace

TEST(KavStudioActions, TheInterfaceTheUserMadeComesBackInTheNextRun)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("interface"));
    const QString icon = home + QStringLiteral("/exit.png");
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/change.ks"),
                                      QByteArray(kyInterfaceReport) +
                                          "var mgr = MainWindow.getActionMgr();\n"
                                          "var vm = MainWindow.getViewportMgr();\n"
                                          "mgr.setAccel('KyOpenAction', 'Ctrl+Alt+O');\n"
                                          "mgr.setAccel('KyNewAction', '');\n"
                                          "mgr.findAction('KyExitAction').iconFile = '" + icon.toUtf8() + "';\n"
                                          "mgr.addCustomAction('Mine', 'Made by a script', 'App.log(1);', false, 'Ctrl+Alt+M');\n"
                                          "mgr.getMenu().findSubMenu('&Edit').insertCustomAction('Custom0');\n"
                                          "MainWindow.getPaneMgr().getToolBar(0).insertCustomAction('Custom0');\n"
                                          "MainWindow.getPaneMgr().getPane(0).getOptionsMenu().insertSeparator();\n"
                                          "vm.getTool(0).getOptionsMenu().insertSeparator();\n"
                                          "vm.setAccelerator(3, vm.getAccelerator('Alt+Shift+MidMB'));\n"
                                          "report('first ');\n"
                                          "App.quit();\n"));
    const KyProgramRun first = KyTestProgram::run(home, {}, {QStringLiteral("KY_MESSAGE_ANSWERS=")});
    ASSERT_FALSE(first.timedOut);
    EXPECT_EQ(first.exitCode, 0) << first.standardError.toStdString();
    const QString file = home + QStringLiteral("/resources/actionmgr.ksx");
    ASSERT_TRUE(QFile::exists(file));
    const QStringList before = kyReported(KyTestProgram::lines(first.log), QStringLiteral("first "));
    ASSERT_EQ(before.size(), 8) << first.log.toStdString();
    EXPECT_EQ(before.at(0), QStringLiteral("keys Ctrl+Alt+O|"));
    EXPECT_EQ(before.at(1), QStringLiteral("icon ") + icon);
    EXPECT_EQ(before.at(2), QStringLiteral("customs Custom0/Mine/Ctrl+Alt+M//App.log(1);"));
    EXPECT_EQ(before.at(3), QStringLiteral("edit ends Custom0"));

    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/report.ks"),
                                      QByteArray(kyInterfaceReport) + "report('second ');\nApp.quit();\n"));
    const KyProgramRun second = KyTestProgram::run(home, {}, {QStringLiteral("KY_MESSAGE_ANSWERS=")});
    ASSERT_FALSE(second.timedOut);
    EXPECT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    EXPECT_EQ(kyReported(KyTestProgram::lines(second.log), QStringLiteral("second ")), before) << second.log.toStdString();
}

TEST(KavStudioActions, TwoRunsThatHashDifferentlyWriteTheSameInterfaceFileByteForByte)
{
    // Elements with many attributes (a custom action, a tool bar, the menus), so that an order
    // that followed the hash would show between two seeds.
    const QByteArray change = "var mgr = MainWindow.getActionMgr();\n"
                              "mgr.setAccel('KyOpenAction', 'Ctrl+Alt+O');\n"
                              "mgr.addCustomAction('Mine', 'Made by a script', 'App.log(1);', false, 'Ctrl+Alt+M');\n"
                              "mgr.getMenu().findSubMenu('&Edit').insertCustomAction('Custom0');\n"
                              "MainWindow.getPaneMgr().getToolBar(0).insertCustomAction('Custom0');\n"
                              "App.quit();\n";
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    // The toolkit takes only 0 as a seed of the user's; without one each run draws its own.
    QList<QByteArray> files;
    for (const char* seed : {"0", "", ""}) {
        const QString home = KyTestHome::makeProgramHome(QStringLiteral("hashseed"));
        ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/change.ks"), change));
        const KyProgramRun run = KyTestProgram::run(
            home, {}, {QStringLiteral("KY_MESSAGE_ANSWERS="), QStringLiteral("QT_HASH_SEED=") + QString::fromLatin1(seed)});
        ASSERT_FALSE(run.timedOut);
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        files << KyTestHome::readFile(home + QStringLiteral("/resources/actionmgr.ksx"));
        ASSERT_TRUE(files.last().contains("Made by a script")) << seed;
    }
    EXPECT_EQ(files.at(1), files.at(0));
    EXPECT_EQ(files.at(2), files.at(0));
    // The attributes stand in the order the manager sets them.
    EXPECT_TRUE(files.at(0).contains("<CustomAction Name=\"Custom0\" Script=\"App.log(1);\" Accel=\"Ctrl+Alt+M\" "
                                     "Icon=\"\" Text=\"Mine\" Description=\"Made by a script\"/>")) << files.at(0).toStdString();
    EXPECT_TRUE(files.at(0).contains("<MainMenu Version=\"3\" Type=\"Custom\">")) << files.at(0).toStdString();
    // Still the toolkit's text with the zero byte after it.
    EXPECT_TRUE(files.at(0).startsWith("<KavStudioActionMgr Version=\"1.2.0.0\">\n <ActionList>\n"));
    EXPECT_TRUE(files.at(0).endsWith("</KavStudioActionMgr>\n" + QByteArray(1, '\0')));
}

TEST(KavStudioActions, AnsweredRunsLogTheAudioDialogAndTheSetupWizardByTheirCaptions)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("captions"));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/dialogs.ks"),
                                      "MainWindow.getActionMgr().findAction('KyAudioAction').trigger();\n"
                                      "App.editAuthorInformation();\n"
                                      "App.log('dialogs done');\n"
                                      "App.quit();\n"));
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    ASSERT_TRUE(lines.contains(QStringLiteral("dialogs done"))) << run.log.toStdString();
    const auto logged = [&](const QString& caption) {
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
            return line.contains(QStringLiteral("Dialog \"%1\"").arg(caption));
        });
    };
    EXPECT_TRUE(logged(QStringLiteral("Audio Options"))) << run.log.toStdString();
    EXPECT_TRUE(logged(QStringLiteral("KAV Studio Setup Wizard"))) << run.log.toStdString();
}

namespace {

// Where a dialog's rightmost button of the bottom row stands in its window: the lowest band of
// rows that holds something other than the background near the right edge, and the rightmost
// pixel of that band's middle row. (-1, -1) when the picture shows no such band.
QPoint kyBottomRightButton(const QImage& image)
{
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    const auto marked = [&](int y, int x) { return image.pixel(x, y) != background; };
    const auto rowMarked = [&](int y) {
        for (int x = std::max(0, image.width() - 200); x < image.width(); ++x) {
            if (marked(y, x))
                return true;
        }
        return false;
    };
    int bottom = image.height() - 1;
    while (bottom > image.height() / 2 && !rowMarked(bottom))
        --bottom;
    int top = bottom;
    while (top > image.height() / 2 && rowMarked(top - 1))
        --top;
    if (bottom <= image.height() / 2)
        return {-1, -1};
    const int y = (top + bottom) / 2;
    int right = image.width() - 1;
    while (right > 0 && !marked(y, right))
        --right;
    return {right - 12, y};
}

// The interface file that one run of the program writes when it quits by ctrl+q; with openDialog,
// F3 first opens the customize dialog, which a click on its Cancel button closes.
QByteArray kyInterfaceAfterARun(const QString& home, bool openDialog)
{
    // A server of its own for each run: the keyboard focus does not come to a second program's
    // window on the server where the first one ended.
    KyPrivateXServer display;
    EXPECT_TRUE(display.start());
    QProcess program;
    const auto cancelDialog = [&program](const QString& window) {
        kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("F3")});
        const QString dialog = KyTestProgram::findWindow(program, QStringLiteral("^Customize KAV Studio$"));
        ASSERT_FALSE(dialog.isEmpty());
        KyTestProgram::idle(program, 1000);
        const QImage image = kyWindowShot(dialog, QStringLiteral("customize_dialog.png"));
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 600);
        EXPECT_GE(image.height(), 600);
        // Boxes, a tab widget and buttons drawn, not an empty or black window.
        EXPECT_GT(kyColourCount(image), 8);
        const QPoint cancel = kyBottomRightButton(image);
        ASSERT_GE(cancel.x(), 0);
        std::cout << "Cancel at " << cancel.x() << "," << cancel.y() << std::endl;
        kyXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QString::number(cancel.x()),
                   QString::number(cancel.y()), QStringLiteral("click"), QStringLiteral("1")});
        // The click closed it: the search finds no such window any more.
        bool closed = false;
        for (int i = 0; i < 100 && !closed; ++i) {
            KyTestProgram::idle(program, 100);
            closed = kyXdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QStringLiteral("^Customize KAV Studio$")})
                         .isEmpty();
        }
        EXPECT_TRUE(closed);
    };
    EXPECT_TRUE(kyRunAndQuitWithCtrlQ(home, program, true,
                                      openDialog ? std::function<void(const QString&)>(cancelDialog) : nullptr));
    EXPECT_EQ(program.exitCode(), 0);
    return KyTestHome::readFile(home + QStringLiteral("/resources/actionmgr.ksx"));
}

} // namespace

TEST(KavStudioActions, F3OpensTheCustomizeDialogAndItsCancelLeavesTheInterfaceFileAsARunWithoutIt)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("customize"));
    // An interface of the user's own first, so that a Cancel that lost anything shows.
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/change.ks"),
                                      "var mgr = MainWindow.getActionMgr();\n"
                                      "mgr.setAccel('KyOpenAction', 'Ctrl+Alt+O');\n"
                                      "mgr.addCustomAction('Mine', 'Made by a script', 'App.log(1);', false, 'Ctrl+Alt+M');\n"
                                      "mgr.getMenu().findSubMenu('&Edit').insertCustomAction('Custom0');\n"
                                      "MainWindow.getPaneMgr().getToolBar(0).insertCustomAction('Custom0');\n"
                                      "App.quit();\n"));
    {
        KyPrivateXServer display;
        ASSERT_TRUE(display.start());
        const KyProgramRun first = KyTestProgram::run(home, {}, {QStringLiteral("KY_MESSAGE_ANSWERS=")});
        ASSERT_FALSE(first.timedOut);
        ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();
    }
    ASSERT_TRUE(KyTestHome::readFile(home + QStringLiteral("/resources/actionmgr.ksx")).contains("Made by a script"));

    const QByteArray without = kyInterfaceAfterARun(home, false);
    ASSERT_FALSE(without.isEmpty());
    KyTestHome::writeFile(home + QStringLiteral("/without.ksx"), without);
    const QByteArray with = kyInterfaceAfterARun(home, true);
    EXPECT_EQ(with, without);
}
