// KavStudio with the posing plug-in, run twice from a home of its own: the tool's speed set by a
// RunOnce script comes back through the configuration script written at exit.
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

TEST(KyPosivexProgram, TheToolsSpeedSurvivesTwoRunsThroughTheConfigurationScript)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("kinetrope"));
    QDir().mkpath(home + QStringLiteral("/plugins"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_POSIVEX_PLUGIN), home + QStringLiteral("/plugins/kyposivex.so")));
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
