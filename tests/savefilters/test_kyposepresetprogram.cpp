// A pose preset seen from outside: KavStudio saves the selected prop's pose through the save-filter
// manager, resets the prop, runs the preset and logs the values; node parses the file it wrote.
#include "kypresettest.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

// Starts KavStudio on a home folder prepared with the save-filter plugin and a start-up script,
// and judges the run from outside by its exit code, its log and the file it leaves. The script
// logs one line after each stage, so a missing line shows how far the round trip got. Plugin and
// script must both be in the home before the run starts.
TEST(KyPosePresetProgram, APropsPoseSavedAndRunInTheProgramComesBack)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("posepreset"));
    QDir().mkpath(home + QStringLiteral("/plugins"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_SAVEFILTERS_PLUGIN), home + QStringLiteral("/plugins/kysavefilters.so")));
    const QString preset = home + QStringLiteral("/pose.ks");
    // QString::arg fills both %1 marks, so the script saves to and loads from the same quoted
    // path. The controls are set to 0 between saving and running, so 33.5 and 0.25 can only come
    // back through the preset. Both numbers are exact in binary and print without rounding.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/pose.ks"),
                          QStringLiteral("var s = App.getAppSettingsMgr();\n"
                                         "s.pushPath( \"FileIODialog\" ); s.setBoolValue( \"KyPoseFilter\", false ); s.popPath();\n"
                                         "s.pushPath( \"PoseFilter\" ); s.setBoolValue( \"SaveCustom\", false ); s.popPath();\n"
                                         "var box = new KyNode();\n"
                                         "box.objectName = \"box\";\n"
                                         "Scene.addNode( box );\n"
                                         "Scene.setPrimarySelection( box );\n"
                                         "box.getXRotControl().setValue( 33.5 );\n"
                                         "box.getZPosControl().setValue( 0.25 );\n"
                                         "App.log( \"saved \" + App.getSaveFilterMgr().writeFile( 1, %1, \"KyPoseFilter\" ) );\n"
                                         "box.getXRotControl().setValue( 0 );\n"
                                         "box.getZPosControl().setValue( 0 );\n"
                                         "App.log( \"reset \" + box.getXRotControl().getValue() + \" \" + box.getZPosControl().getValue() );\n"
                                         "var oPreset = new KyScript();\n"
                                         "App.log( \"loaded \" + oPreset.loadFromFile( %1 ) );\n"
                                         "App.log( \"ran \" + oPreset.execute() );\n"
                                         "App.log( \"values \" + box.getXRotControl().getValue() + \" \" + box.getZPosControl().getValue() );\n"
                                         "App.quit();\n")
                              .arg(QStringLiteral("\"%1\"").arg(preset))
                              .toUtf8());
    const KyProgramRun run = KyTestProgram::run(home);
    // A run that timed out has no exit code worth comparing, so the test stops here.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // Each text must be a whole log line, but their order is not checked. The 0 in "saved 0" is
    // what writeFile returned.
    for (const char* line : {"saved 0", "reset 0 0", "loaded true", "ran true", "values 33.5 0.25"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << run.log.toStdString();

    // An empty answer from the check means node had no complaint.
    EXPECT_EQ(KyPresetTest::nodeCheck(preset).toStdString(), std::string()) << "node parses the preset";
}
