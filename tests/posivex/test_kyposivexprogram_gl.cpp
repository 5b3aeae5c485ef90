// KavStudio with the posing plug-in, run from a home of its own: the tool's speed set by a RunOnce
// script comes back through the configuration script written at exit, and the plug-in starts ODE
// before it makes its world as the program loads it.
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString kyPosivexProgramHome(const QString& name)
{
    const QString home = KyTestHome::makeProgramHome(name);
    QDir().mkpath(home + QStringLiteral("/plugins"));
    EXPECT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_POSIVEX_PLUGIN), home + QStringLiteral("/plugins/kyposivex.so")));
    return home;
}

} // namespace

TEST(KyPosivexProgram, TheToolsSpeedSurvivesTwoRunsThroughTheConfigurationScript)
{
    const QString home = kyPosivexProgramHome(QStringLiteral("kinetrope"));
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/speed.ks"),
                          "var tool = MainWindow.getViewportMgr().findTool( \"KyEasyPosingTool\" );\n"
                          "App.log(\"tool \" + (tool ? tool.objectName : \"none\"));\n"
                          "tool.getPane().setSpeedOption( 40 );\n"
                          "App.quit();\n");
    KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(KyTestProgram::lines(run.log).contains(QStringLiteral("tool Kinetrope"))) << run.log.toStdString();
    const QString config = home + QStringLiteral("/StartupScript.ks");
    const QString written = QString::fromUtf8(KyTestHome::readFile(config));
    EXPECT_TRUE(written.contains(QStringLiteral(
        "var o_kinetropeTool = MainWindow.getViewportMgr().findTool( \"KyEasyPosingTool\" );")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("\n\to_kinetropePane.setSpeedOption( 40 );\n"))) << written.toStdString();

    // The second run reads that script; its own at exit carries the restored value again.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/quit.ks"), "App.quit();\n");
    run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // A line of the script that throws is logged as its error and line number.
    EXPECT_FALSE(run.log.contains(QRegularExpression(QStringLiteral("Error.* on line \\d+")))) << run.log.toStdString();
    const QString again = QString::fromUtf8(KyTestHome::readFile(config));
    EXPECT_TRUE(again.contains(QStringLiteral("\n\to_kinetropePane.setSpeedOption( 40 );\n"))) << again.toStdString();
}

// The calls that start ODE, noted inside the program by a library loaded ahead of all others: the
// plug-in initialises ODE, once, before it makes its world, as the core's loader loads it.
TEST(KyPosivexProgram, ThePluginInitialisesOdeOnceBeforeItMakesItsWorld)
{
    const QString home = kyPosivexProgramHome(QStringLiteral("odestart"));
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/quit.ks"), "App.quit();\n");
    const QString noted = home + QStringLiteral("/odecalls.txt");
    const KyProgramRun run = KyTestProgram::run(home, {},
                                                {QStringLiteral("LD_PRELOAD=") + QString::fromUtf8(KY_ODE_CALL_SPY),
                                                 QStringLiteral("KY_ODE_CALLS=") + noted});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList calls = QString::fromUtf8(KyTestHome::readFile(noted)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const qsizetype world = calls.indexOf(QRegularExpression(QStringLiteral("dWorldCreate .*")));
    ASSERT_GE(world, 0) << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(calls.mid(0, world + 1).join(QLatin1Char('\n')).toStdString(),
              "dInitODE2 kyposivex.so\ndWorldCreate kyposivex.so");
}
