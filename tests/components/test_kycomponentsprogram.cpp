// The plug-in seen from outside: KavStudio on a virtual X server of its own, with kycomponents in
// its plugins folder, runs a RunOnce script that finds the Parameters pane through the main
// window's pane manager, turns hidden properties on and quits; the log tells what it saw.
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include <gtest/gtest.h>

TEST(KyComponentsProgram, AScriptFindsTheParametersPaneAndShowsHiddenProperties)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("components"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_COMPONENTS_PLUGIN),
                                     home + QStringLiteral("/plugins/kycomponents.so")));
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/parameters.ks"),
                          "App.setupWizardComplete.connect(function () {\n"
                          "    var pane = App.getInterface().getPaneMgr().findPane('KyPropertiesPane');\n"
                          "    App.log('pane ' + pane.objectName);\n"
                          "    App.log('hidden ' + pane.showingHidden());\n"
                          "    pane.showHidden(true);\n"
                          "    App.log('hidden ' + pane.showingHidden());\n"
                          "    for (var i = 0; i < App.getNumPlugins(); ++i)\n"
                          "        App.log('plugin ' + App.getPlugin(i).getName() + ' ' +\n"
                          "                App.getPlugin(i).getVersionString());\n"
                          "    App.quit();\n"
                          "});\n");
    const KyProgramRun run = KyTestProgram::runOnVirtualDisplay(home);
    ASSERT_FALSE(run.timedOut) << run.standardError.toStdString();
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    const qsizetype pane = lines.indexOf(QStringLiteral("pane Parameters"));
    ASSERT_GE(pane, 0) << run.log.toStdString();
    ASSERT_LT(pane + 2, lines.size());
    EXPECT_EQ(lines.at(pane + 1), QStringLiteral("hidden false"));
    EXPECT_EQ(lines.at(pane + 2), QStringLiteral("hidden true"));
    EXPECT_TRUE(lines.contains(QStringLiteral("plugin Interface Components 1.3.0.1"))) << run.log.toStdString();
}
