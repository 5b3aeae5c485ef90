// A Puppeteer preset seen from outside: KavStudio, with the plug-in in its home, gives a camera a
// layer of two poses at two focal lengths, saves it as a preset through the save-filter manager
// with both options dialogs accepted, deletes the layers, runs the preset and saves again; the two
// files agree after their headers, and node parses them.
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

// All the work happens in a child KavStudio process. The test only prepares its home, waits for it
// to end, then judges it by its log lines and the two files it wrote.
TEST(KyPuppeteerPresetProgram, ACameraLayerSavedRunAndSavedAgainReadsTheSame)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("puppeteerpreset"));
    QDir().mkpath(home + QStringLiteral("/plugins"));
    // The plug-in must be in place before the program starts, because the script's pane and its
    // save filter belong to it.
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_PUPPETEER_PLUGIN), home + QStringLiteral("/plugins/kypuppeteer.so")));
    const QString first = home + QStringLiteral("/first.ks");
    const QString second = home + QStringLiteral("/second.ks");
    // The inner arg() calls wrap each path in quotes, so it lands in the script as a string
    // literal; %1 occurs twice, for the save and the load, and both get the first path. Each focal
    // length is set before its addPose, so the poses at 10 and 60 hold 35 and 85. Deleting the
    // layers before the load means that the layer counted afterwards can only come from the
    // preset.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/puppeteerpreset.ks"),
                          QStringLiteral("var pane = MainWindow.getPaneMgr().findPane( \"KyPuppeteerPane\" );\n"
                                         "var cam = new KyBasicCamera();\n"
                                         "cam.objectName = \"Lens\";\n"
                                         "Scene.addNode( cam );\n"
                                         "Scene.setPrimarySelection( cam );\n"
                                         "pane.deleteAllLayers( cam );\n"
                                         "var walk = pane.addLayer( cam, \"Walk\" );\n"
                                         "cam.findProperty( \"Focal Length\" ).setValue( 35 );\n"
                                         "walk.addPose( 10, 10 );\n"
                                         "cam.findProperty( \"Focal Length\" ).setValue( 85 );\n"
                                         "walk.addPose( 60, 10 );\n"
                                         "App.log( \"first \" + App.getSaveFilterMgr().writeFile( 1, %1, \"KyPuppeteerFilter\" ) );\n"
                                         "pane.deleteAllLayers( cam );\n"
                                         "App.log( \"layers \" + pane.getLayerGroupByNode( cam ).count );\n"
                                         "var oPreset = new KyScript();\n"
                                         "App.log( \"loaded \" + oPreset.loadFromFile( %1 ) );\n"
                                         "App.log( \"ran \" + oPreset.execute() );\n"
                                         "App.log( \"layers \" + pane.getLayerGroupByNode( cam ).count );\n"
                                         "App.log( \"second \" + App.getSaveFilterMgr().writeFile( 1, %2, \"KyPuppeteerFilter\" ) );\n"
                                         "App.quit();\n")
                              .arg(QStringLiteral("\"%1\"").arg(first), QStringLiteral("\"%1\"").arg(second))
                              .toUtf8());
    // The two options dialogs, one for each save, accepted.
    const KyProgramRun run = KyTestProgram::run(home, {}, {QStringLiteral("KY_MESSAGE_ANSWERS=1\n1")}, 120000);
    // Checked first, since the exit code and log of a run that was cut short would only mislead.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // Each entry must match a whole log line, but order is not checked. The counts 0 and 1 differ,
    // so both states of the layer group have to be seen.
    for (const char* line : {"first 0", "layers 0", "loaded true", "ran true", "layers 1", "second 0"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << run.log.toStdString();

    // Checks both ends of the header line, then returns everything after it: "a\nb\nc" gives
    // "b\nc". EXPECT is used because ASSERT cannot stand in a lambda that returns a value.
    const auto body = [](const QString& file) {
        const QString text = QString::fromUtf8(KyTestHome::readFile(file));
        EXPECT_TRUE(text.startsWith(QStringLiteral("// KAV Studio version "))) << file.toStdString();
        EXPECT_TRUE(text.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(" filetype Puppeteer Preset"))) << file.toStdString();
        return text.section(QLatin1Char('\n'), 1);
    };
    const QString firstBody = body(first);
    // These two checks keep the comparison below from passing on two equally empty bodies: the
    // layer name must be there, and one section for each of the two poses.
    EXPECT_TRUE(firstBody.contains(QStringLiteral("\t\t\"Walk\"\n")));
    EXPECT_EQ(firstBody.count(QStringLiteral("\t\t\t// Pose Section\n")), 2);
    EXPECT_EQ(body(second).toStdString(), firstBody.toStdString());

    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    ASSERT_FALSE(node.isEmpty()) << "nodejs is one of the tools the tests install";
    for (const QString& file : {first, second}) {
        // The check runs on a .js copy, as node goes by the extension in deciding how to read a
        // file.
        const QString copy = file + QStringLiteral(".js");
        ASSERT_TRUE(QFile::copy(file, copy));
        // --check parses without executing, so names such as App and Scene need not exist in node.
        const KyProgramRun check = KyTestProgram::runProgram(node, {QStringLiteral("--check"), copy}, {}, 60000);
        EXPECT_EQ(check.exitCode, 0) << check.standardError.toStdString();
    }
}
