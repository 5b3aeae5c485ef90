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
    ". . KyHelpPaneAction", ". . KyRenderPaneAction", ". -",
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KY_MESSAGE_ANSWERS"), QString());
    program.setProcessEnvironment(env);
    program.start(home + QStringLiteral("/KavStudio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The main window, once it shows (the splash screen is a window of the program too).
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
    ASSERT_FALSE(window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    kyXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // The key release may find the window gone already, which xdotool reports as a failure.
    kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+q")});
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended);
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
    EXPECT_EQ(walked, expected);
    EXPECT_TRUE(lines.contains(QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------")));
}
