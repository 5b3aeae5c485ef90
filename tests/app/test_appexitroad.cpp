// The road to a clean exit, seen from outside: KavStudio with every plug-in runs a script that
// reaches every pane and tool and what they hand out, lets the collector run after each step,
// adds and removes nodes, clears and loads a scene, saves and runs a pose preset and quits; a
// second start in the same home runs the start-up script that the exit wrote. Where clang is at
// hand the same road runs once more with the program built under AddressSanitizer.
#include "kyapptestcore.h"
#include "kyboxman.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>

#include <gtest/gtest.h>

namespace {

const QString kyExitLine = QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------");

// A home for program (the build's KavStudio when empty) with every plug-in of the build, the box
// man figure, a prop and the road as its RunOnce script; the start-up wizard asks nothing.
QString kyExitRoadHome(const QString& name, const QString& program = QString())
{
    const QString home = KyTestHome::makeProgramHome(name);
    if (!program.isEmpty())
        EXPECT_TRUE(KyTestHome::copyFile(program, home + QStringLiteral("/KavStudio")));
    const QString plugins = KyTestHome::buildHome() + QStringLiteral("/plugins");
    for (const QString& file : QDir(plugins).entryList({QStringLiteral("*.so")}, QDir::Files))
        EXPECT_TRUE(KyTestHome::copyFile(plugins + QLatin1Char('/') + file, home + QStringLiteral("/plugins/") + file));
    QDir().mkpath(home + QStringLiteral("/plugins/Posivex"));
    for (const QString& file : QDir(plugins + QStringLiteral("/Posivex")).entryList(QDir::Files))
        EXPECT_TRUE(KyTestHome::copyFile(plugins + QStringLiteral("/Posivex/") + file,
                                         home + QStringLiteral("/plugins/Posivex/") + file));

    const QString poser = home + QStringLiteral("/poser");
    const QString figure = home + QStringLiteral("/scene/boxman.cr2");
    const QString prop = home + QStringLiteral("/scene/crate.obj");
    EXPECT_TRUE(KyBoxMan::write(poser, figure));
    EXPECT_TRUE(KyTestHome::writeFile(prop, KyBoxMan::objBox(60, 20, 0, 10, 10, 10, 1, "crate")));

    QSettings settings(KyTestHome::settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Wizard/DontShowStartupWizardDlg"), true);
    settings.setValue(QStringLiteral("Wizard/DontShowNewContentDlg"), true);

    const struct
    {
        const char* placeholder;
        QString path;
    } paths[] = {{"@POSER@", poser},
                 {"@FIGURE@", figure},
                 {"@PROP@", prop},
                 {"@SCENE@", home + QStringLiteral("/scene/road.kav")},
                 {"@PRESET@", home + QStringLiteral("/scene/pose.ks")}};
    QString road = QString::fromUtf8(KyTestHome::readFile(QString::fromUtf8(KY_EXIT_ROAD)));
    EXPECT_FALSE(road.isEmpty());
    for (const auto& p : paths)
        road.replace(QLatin1String(p.placeholder), KyApp::scriptLiteral(p.path));
    EXPECT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/road.ks"), road.toUtf8()));
    return home;
}

// The OBJ importer asks for its options at each read.
KyProgramRun kyExitRoadRun(const QString& home, const QStringList& environment = {})
{
    return KyTestProgram::run(home, {}, QStringList{QStringLiteral("KY_MESSAGE_ANSWERS=1\n1\n1\n1")} + environment, 200000);
}

// The run ended as a user's run ends: exit code 0, the exit line and "~" last, no crash box.
void kyExpectCleanExit(const KyProgramRun& run)
{
    ASSERT_FALSE(run.timedOut) << run.log.toStdString();
    EXPECT_FALSE(run.crashed) << run.standardError.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(lines.size() - 2), kyExitLine) << run.log.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("~"));
    for (const QString& said : {run.log, run.standardError}) {
        EXPECT_FALSE(said.contains(QLatin1String("Unhandled exception"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("AddressSanitizer"))) << said.toStdString();
    }
}

// The road's own lines, in order, and the same number of objects reached at its start and end.
void kyExpectTheRoad(const KyProgramRun& run)
{
    const QStringList lines = KyTestProgram::lines(run.log).filter(QRegularExpression(QStringLiteral("^road ")));
    const QStringList expected = {QStringLiteral("road figure 0"),  QStringLiteral("road prop 0"),
                                  QStringLiteral("road panes true"), QStringLiteral("road tools true"),
                                  QStringLiteral("road reached *"),  QStringLiteral("road nodes true"),
                                  QStringLiteral("road saved 0"),    QStringLiteral("road loaded 4 of 4"),
                                  QStringLiteral("road preset 0 true true"), QStringLiteral("road reached again *")};
    ASSERT_EQ(lines.size(), expected.size()) << run.log.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(expected.at(i)));
        EXPECT_TRUE(pattern.match(lines.at(i)).hasMatch()) << lines.at(i).toStdString();
    }
    const int reached = lines.at(4).section(QLatin1Char(' '), 2).toInt();
    EXPECT_GT(reached, 300);
    EXPECT_EQ(lines.at(9).section(QLatin1Char(' '), 3).toInt(), reached);
}

// The second start runs the start-up script that the first exit wrote, which reaches the posing
// tool's options pane, and quits after a collection.
void kyExpectTheSecondStart(const QString& home, const QStringList& environment)
{
    const QString startup = QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/StartupScript.ks")));
    EXPECT_TRUE(startup.contains(QLatin1String("o_kinetropePane = o_kinetropeTool.getPane();"))) << startup.toStdString();
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/again.ks"),
                          "gc();\n"
                          "var tool = MainWindow.getViewportMgr().findTool('KyEasyPosingTool');\n"
                          "App.log('again ' + (tool.getPane() !== null));\n"
                          "tool = null;\n"
                          "gc();\n"
                          "App.quit();\n");
    const KyProgramRun again = kyExitRoadRun(home, environment);
    kyExpectCleanExit(again);
    const QStringList lines = KyTestProgram::lines(again.log);
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("Executing startup script...")), 0) << again.log.toStdString();
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("again true")), 0) << again.log.toStdString();
    // A line of the start-up script that throws is logged as its error and line number.
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("Error.* on line \\d+"))).isEmpty()) << again.log.toStdString();
}

} // namespace

TEST(KavStudioExit, TheRoadThroughEveryPaneAndToolEndsInACleanExitAndASecondStart)
{
    const QString home = kyExitRoadHome(QStringLiteral("exitroad"));
    const KyProgramRun run = kyExitRoadRun(home);
    kyExpectCleanExit(run);
    kyExpectTheRoad(run);
    kyExpectTheSecondStart(home, {});
}

TEST(KavStudioExit, UnderAddressSanitizerTheRoadAndTheSecondStartGiveNoReport)
{
#ifndef KY_ASAN_KAVSTUDIO
    GTEST_SKIP() << "no clang: the program is not built under AddressSanitizer";
#else
    const QString home = kyExitRoadHome(QStringLiteral("asanexitroad"), QString::fromUtf8(KY_ASAN_KAVSTUDIO));
    // The GL driver without its code generator, whose registrations the leak checker's unwinder
    // cannot walk; leaks in the libraries that are not ours are named in the suppressions.
    const QStringList environment = {
        QStringLiteral("ASAN_OPTIONS=abort_on_error=1:detect_leaks=1"),
        QStringLiteral("LSAN_OPTIONS=suppressions='%1':fast_unwind_on_malloc=0:print_suppressions=0")
            .arg(QString::fromUtf8(KY_APP_LEAKS)),
        QStringLiteral("GALLIUM_DRIVER=softpipe"), QStringLiteral("DRAW_USE_LLVM=0")};
    const KyProgramRun run = kyExitRoadRun(home, environment);
    kyExpectCleanExit(run);
    kyExpectTheRoad(run);
    kyExpectTheSecondStart(home, environment);
#endif
}
