// A light preset seen from outside: KavStudio saves a distant light with a keyed colour through
// the save-filter manager, removes the light, runs the preset and logs the new light's colour
// keys; node parses the file it wrote.
#include "kypresettest.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

// Runs the program once with a script that does the whole round trip and logs a line after each
// stage. The test then compares the log and checks the preset file that is left behind.
TEST(KyLightPresetProgram, AKeyedColourSavedAndRunInTheProgramComesBackWithItsKeys)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("lightpreset"));
    QDir().mkpath(home + QStringLiteral("/plugins"));
    // The plug-in must be in place before the program starts, since the script saves through one
    // of its filters and later logs its name.
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_SAVEFILTERS_PLUGIN), home + QStringLiteral("/plugins/kysavefilters.so")));
    const QString preset = home + QStringLiteral("/lights.ks");
    // The options dialog is turned off because nobody is there to accept it. The lights are
    // removed from the last to the first, so that a removal does not shift the indices still to
    // come. The sun is removed before the preset is loaded, which makes the Sun found afterwards
    // the preset's own. arg() replaces both places of %1, so the script saves and loads the same
    // path.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/lights.ks"),
                          QStringLiteral("var s = App.getAppSettingsMgr();\n"
                                         "s.pushPath( \"FileIODialog\" ); s.setBoolValue( \"KyLightFilter\", false ); s.popPath();\n"
                                         "s.pushPath( \"LightFilter\" ); s.setBoolValue( \"SaveCurFrame\", false ); s.popPath();\n"
                                         "for( var i = Scene.getNumLights() - 1; i >= 0; i-- ) Scene.removeNode( Scene.getLight( i ) );\n"
                                         "var sun = new KyDistantLight();\n"
                                         "sun.setLabel( \"Sun\" );\n"
                                         "Scene.addNode( sun );\n"
                                         "sun.findProperty( \"Color\" ).setColorValue( 0, new Color( 255, 0, 0 ) );\n"
                                         "sun.findProperty( \"Color\" ).setColorValue( 1600, new Color( 0, 0, 255 ) );\n"
                                         "App.log( \"saved \" + App.getSaveFilterMgr().writeFile( 1, %1, \"KyLightFilter\" ) );\n"
                                         "Scene.removeNode( sun );\n"
                                         "App.log( \"lights \" + Scene.getNumLights() );\n"
                                         "var oPreset = new KyScript();\n"
                                         "App.log( \"loaded \" + oPreset.loadFromFile( %1 ) );\n"
                                         "App.log( \"ran \" + oPreset.execute() );\n"
                                         "var oColor = Scene.findLightByLabel( \"Sun\" ).findProperty( \"Color\" );\n"
                                         "for( var k = 0; k < oColor.getNumKeys(); k++ )\n"
                                         "\tApp.log( \"key \" + oColor.getKeyTime( k ) + \" \" + ( oColor.getKeyValue( k ) & 0xffffff ) );\n"
                                         "for( var n = 0; n < App.getNumPlugins(); n++ )\n"
                                         "\tApp.log( \"plugin \" + App.getPlugin( n ).getName() + \" \" + App.getPlugin( n ).getVersionString() );\n"
                                         "var aActions = [ \"KyPoseFilterAction\", \"KyShaderFilterAction\", \"KyMaterialsFilterAction\",\n"
                                         "\t\"KyCharacterFilterAction\", \"KyLightFilterAction\", \"KyCameraFilterAction\" ];\n"
                                         "var nFound = 0;\n"
                                         "for( var a = 0; a < aActions.length; a++ )\n"
                                         "\tif( MainWindow.getActionMgr().findAction( aActions[ a ] ) ) nFound++;\n"
                                         "App.log( \"actions \" + nFound );\n"
                                         "App.quit();\n")
                              .arg(QStringLiteral("\"%1\"").arg(preset))
                              .toUtf8());
    const KyProgramRun run = KyTestProgram::run(home);
    // Checked first and as an assertion, because neither the exit code nor the log says much about
    // a program that did not end by itself.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // Whole lines are compared, so a longer number does not pass. The script masks the alpha off
    // the key values: red is 255 * 65536 = 16711680 and blue is 255. The script never moves the
    // scene's time, and the keys are expected at 0 and 1600 again. The 6 is the number of action
    // names the script looks up.
    for (const char* line : {"saved 0", "lights 0", "loaded true", "ran true", "key 0 16711680", "key 1600 255",
                             "plugin Save Filters 1.4.0.0", "actions 6"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << run.log.toStdString();

    // nodeCheck() is expected to return nothing for a file that node can parse; the conversion to
    // std::string lets a failure print its text readably.
    EXPECT_EQ(KyPresetTest::nodeCheck(preset).toStdString(), std::string()) << "node parses the preset";
    EXPECT_TRUE(QString::fromLatin1(KyTestHome::readFile(preset)).contains(QStringLiteral("filetype Light Preset")));
}
