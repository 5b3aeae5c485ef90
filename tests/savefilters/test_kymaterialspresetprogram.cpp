// A materials preset seen from outside: KavStudio imports an OBJ square with a red material, saves
// its materials through the save-filter manager with the options dialog off, changes the colour
// and strength, runs the preset and logs them; node parses the preset it wrote.
#include "kypresettest.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include "base/kyapp.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

// Runs the whole program in a home folder of its own and judges it from outside by its exit code,
// its log and the preset file it leaves behind. The test first lays out the plugins, a small OBJ
// model and a start-up script, and then starts the program. The script logs each step as one line,
// and the test looks for these lines afterwards. The colour and strength are not fixed in the
// test: what the program logs after the import must come back after the preset has run.
TEST(KyMaterialsPresetProgram, ASquaresRedMaterialSavedAndRunInTheProgramComesBack)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("materialspreset"));
    QDir().mkpath(home + QStringLiteral("/plugins"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_SAVEFILTERS_PLUGIN), home + QStringLiteral("/plugins/kysavefilters.so")));
    ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/plugins/kypz3importer.so"),
                                     home + QStringLiteral("/plugins/kypz3importer.so")));
    const QString square = home + QStringLiteral("/square.obj");
    // A square of four corners and one face. Its material is named red, the name that the script
    // logs and the test searches for.
    KyTestHome::writeFile(square, "mtllib square.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nusemtl red\nf 1 2 3 4\n");
    KyTestHome::writeFile(home + QStringLiteral("/square.mtl"), "newmtl red\nKd 1 0 0\nKs 0 0 0\n");
    const QString preset = home + QStringLiteral("/red.ks");
    // The finally block quits the program even when a step throws, so a failed script does not
    // leave it running until the time limit. Both paths are filled in by one arg() call, so a
    // percent sign in the first path cannot be taken for a placeholder.
    KyTestHome::writeFile(
        home + QStringLiteral("/resources/RunOnce/materials.ks"),
        QStringLiteral(
            "try{\n"
            "var s = App.getAppSettingsMgr();\n"
            "s.pushPath( \"FileIODialog\" ); s.setBoolValue( \"KyMaterialsFilter\", false ); s.popPath();\n"
            "s.pushPath( \"MaterialsFilter\" ); s.setBoolValue( \"SaveCustom\", false ); s.popPath();\n"
            "App.log( \"imported \" + App.getImportMgr().readFile( %1 ) );\n"
            "var square = null;\n"
            "for( var i = 0; i < Scene.getNumNodes(); i++ ){\n"
            "    var node = Scene.getNode( i );\n"
            "    if( typeof node.getObject == 'function' && node.getObject() && node.getObject().getNumShapes() > 0 )\n"
            "        square = node;\n"
            "}\n"
            "Scene.setPrimarySelection( square );\n"
            "var red = square.getObject().getShape( 0 ).getMaterial( 0 );\n"
            "var color = red.findProperty( \"Diffuse Color\" );\n"
            "var strength = red.findProperty( \"Diffuse Strength\" );\n"
            "App.log( \"material \" + red.name + \" \" + color.getValue() + \" \" + strength.getValue() );\n"
            "App.log( \"saved \" + App.getSaveFilterMgr().writeFile( 1, %2, \"KyMaterialsFilter\" ) );\n"
            "color.setColorValue( new Color( 0, 255, 0 ) );\n"
            "strength.setValue( 0.25 );\n"
            "App.log( \"changed \" + color.getValue() + \" \" + strength.getValue() );\n"
            "var oPreset = new KyScript();\n"
            "App.log( \"loaded \" + oPreset.loadFromFile( %2 ) );\n"
            "App.log( \"ran \" + oPreset.execute() );\n"
            "App.log( \"back \" + color.getValue() + \" \" + strength.getValue() );\n"
            "}\n"
            "finally{\n"
            "    App.quit();\n"
            "}\n")
            .arg(KyApp::scriptLiteral(square), KyApp::scriptLiteral(preset))
            .toUtf8());
    // The OBJ importer's options page is accepted as it stands.
    qputenv("KY_MESSAGE_ANSWERS", "1");
    const KyProgramRun run = KyTestProgram::run(home);
    // Emptied again so that a program started later from this process does not inherit the answer.
    qputenv("KY_MESSAGE_ANSWERS", "");
    // Fatal, because the log of a run that was cut off could not be judged.
    ASSERT_FALSE(run.timedOut) << run.log.right(3000).toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // Holds the colour and strength as logged after the import, without the prefix, so that the
    // same text can be looked for behind back and changed.
    QString material;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("material red ")))
            material = line.mid(QStringLiteral("material red ").size());
    }
    ASSERT_FALSE(material.isEmpty()) << run.log.toStdString();
    for (const QString& line : {QStringLiteral("imported 0"), QStringLiteral("saved 0"), QStringLiteral("loaded true"),
                                QStringLiteral("ran true"), QStringLiteral("back ") + material})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << run.log.toStdString();
    // Without this check, a change that had no effect would let the back line match as well.
    EXPECT_FALSE(lines.contains(QStringLiteral("changed ") + material)) << "the change was real";

    // An empty result means that node had no complaint. Comparing strings puts its message into
    // the failure text.
    EXPECT_EQ(KyPresetTest::nodeCheck(preset).toStdString(), std::string()) << "node parses the preset";
}
