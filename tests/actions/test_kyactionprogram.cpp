// KavStudio itself: a RunOnce script walks the menu tree that the program built, and a real
// Ctrl+Q sent to the main window ends the program.
#include "kytesthome.h"
#include "kyprivatexserver.h"
#include "kytestprogram.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <gtest/gtest.h>

namespace {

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

// Starts <home>/KavStudio answering every message box by default, types ctrl+q into its main
// window once that shows (the splash screen is a window of the program too) and waits for the end;
// false when the window never showed or the program did not end.
bool kyRunAndQuitWithCtrlQ(const QString& home, QProcess& program)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KY_MESSAGE_ANSWERS"), QString());
    program.setProcessEnvironment(env);
    program.start(home + QStringLiteral("/KavStudio"), {});
    if (!program.waitForStarted(10000))
        return false;

    QString window;
    QElapsedTimer clock;
    clock.start();
    while (window.isEmpty() && clock.elapsed() < 60000 && program.state() == QProcess::Running) {
        window = kyXdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                            QString::number(program.processId()), QStringLiteral("--name"), QStringLiteral("^KAV Studio 2")})
                     .section(QLatin1Char('\n'), 0, 0);
        if (window.isEmpty())
            QThread::msleep(200);
    }
    EXPECT_FALSE(window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    if (window.isEmpty()) {
        program.kill();
        program.waitForFinished(5000);
        return false;
    }
    kyXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // The key release may find the window gone already, which xdotool reports as a failure.
    kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+q")});
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    return ended;
}

} // namespace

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
