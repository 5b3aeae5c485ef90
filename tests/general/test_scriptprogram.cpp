// The KavStudio program runs RunOnce scripts with the application's globals, in both file forms.
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

// Two runs share one home. The first logs the types of the globals and saves an enciphered script;
// the second finds that file in the RunOnce folder and must run it from its binary form.
TEST(KavStudioScripts, RunOnceScriptsSeeTheGlobalsInBothForms)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("scripts"));
    const QString runOnce = home + QStringLiteral("/resources/RunOnce/");
    // The outer script and the one it creates log the same five types, so any difference between
    // the two lines is a difference in what a nested script can see.
    ASSERT_TRUE(KyTestHome::writeFile(runOnce + QStringLiteral("a.ks"),
        "App.log('globals ' + [typeof App, typeof MainWindow, typeof Scene, typeof UndoStack, typeof OpenGL].join());\n"
        "var inner = new KyScript();\n"
        "inner.setCode(\"App.log('nested ' + [typeof App, typeof MainWindow, typeof Scene, typeof UndoStack, typeof OpenGL].join());\");\n"
        "inner.execute();\n"));
    // The binary form, enciphered, made by a first run that saves it.
    ASSERT_TRUE(KyTestHome::writeFile(runOnce + QStringLiteral("b.ks"),
        "var s = new KyScript(); s.setCode(\"App.log('from the binary form');\");\n"
        "App.log('saved ' + s.saveToFile(App.getResourcesPath() + '/later.ksb', KyScript.EncKAVScriptFile));\n"
        "App.quit();\n"));
    KyProgramRun run = KyTestProgram::run(home);
    // Checked before the rest, because the exit code and the log of a run that was cut off say
    // little about the scripts.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("globals object,object,object,object,object"))) << run.log.toStdString();
    // A nested script has the first four globals but not OpenGL, hence the undefined at the end.
    EXPECT_TRUE(lines.contains(QStringLiteral("nested object,object,object,object,undefined")));
    // saveToFile returns 0 on success, and the script joins that number into the line.
    EXPECT_TRUE(lines.contains(QStringLiteral("saved 0")));

    ASSERT_TRUE(QFile::rename(home + QStringLiteral("/resources/later.ksb"), runOnce + QStringLiteral("c.ksb")));
    // The saved script does nothing but log, so another one is needed to end the second run.
    ASSERT_TRUE(KyTestHome::writeFile(runOnce + QStringLiteral("d.ks"), "App.quit();\n"));
    run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("from the binary form"))) << run.log.toStdString();
}

// Seen from outside: the scripts that crashed the program, and what scripts could not call.
TEST(KavStudioScripts, WhatAScriptIsHandedAndMakesEndsWithTheProgramOnce)
{
    // Objects cross between script and program in both directions: a content folder handed to the
    // script, and deltas made by the script and given to a morph. Deleting one from both sides
    // could show up as late as shutdown, so the way the program ends is checked as well as the
    // log.
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("ownership"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/content/Figures")));
    const QString runOnce = home + QStringLiteral("/resources/RunOnce/");
    ASSERT_TRUE(KyTestHome::writeFile(runOnce + QStringLiteral("a.ks"),
        "App.log('folder ' + App.getContentMgr().getContentDirectory(0).fullPath);\n"));
    // The === compares identity, so getDeltas has to give back the very object that setDeltas was
    // handed, not a second wrapper around the same data.
    ASSERT_TRUE(KyTestHome::writeFile(runOnce + QStringLiteral("b.ks"),
        "var d = new KyMorphDeltas(); var m = new KyMorph(); m.setDeltas(d);\n"
        "App.log('deltas ' + (m.getDeltas() === d));\n"
        "App.quit();\n"));
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_FALSE(run.crashed) << run.standardError.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // An exception that is caught and reported need not change the exit code, so the error output
    // is searched too.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("Unhandled exception"))) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("folder ") + home + QStringLiteral("/content"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("deltas true"))) << run.log.toStdString();
}

TEST(KavStudioScripts, AStartupScriptFindsATool)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("tool"));
    // Both outcomes of findTool are put into one line. A missing tool must reach the script as
    // null, which joins as the text "null"; undefined would read differently. The tool that is
    // found must be an object whose className can be called.
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/StartupScript.ks"),
        "App.log('tools ' + MainWindow.getViewportMgr().findTool(\"KyEasyPosingTool\") + ' '\n"
        "        + MainWindow.getViewportMgr().findTool(\"KyPickTool\").className());\n"));
    // This script has no part in the check; it ends the program after startup.
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/quit.ks"), "App.quit();\n"));
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // No such tool in this installation, and the picking tool.
    EXPECT_TRUE(KyTestProgram::lines(run.log).contains(QStringLiteral("tools null KyPickTool"))) << run.log.toStdString();
}

TEST(KavStudioScripts, ARunOnceScriptBuildsAMeshWithTheShortEditForms)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("mesh"));
    // The six vertices form a grid of three columns and two rows: i % 3 gives x, and 0 to 2 lie at
    // y = 0, 3 to 5 at y = 1. The face 0, 1, 4 is a triangle and 1, 2, 5, 4 is a quad sharing the
    // edge from 1 to 4, hence one of each. The counts are read after finishEdit.
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/mesh.ks"),
        "var m = new KyPolyMesh();\n"
        "m.beginEdit();\n"
        "for (var i = 0; i < 6; ++i) m.addVertex(i % 3, i < 3 ? 0 : 1, 0);\n"
        "m.startFace(); m.addFaceEdge(0, 0); m.addFaceEdge(1, 0); m.addFaceEdge(4, 0); m.finishFace();\n"
        "m.startFace(); m.addFaceEdge(1, 0); m.addFaceEdge(2, 0); m.addFaceEdge(5, 0); m.addFaceEdge(4, 0); m.finishFace();\n"
        "m.finishEdit();\n"
        "App.log('triangles ' + m.getNumTris() + ' quads ' + m.getNumQuads());\n"
        "App.quit();\n"));
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(KyTestProgram::lines(run.log).contains(QStringLiteral("triangles 1 quads 1"))) << run.log.toStdString();
}

TEST(KavStudioScripts, ARunOnceScriptLoadsALayeredImageAndSavesItAgain)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("layered"));
    const QString source = home + QStringLiteral("/content/two.ksi");
    const QString copy = home + QStringLiteral("/content/copy.ksi");
    ASSERT_TRUE(KyTestHome::writeFile(source,
        "<KAVStudioLayeredImage><Version>1.1</Version><Size Width=\"4\" Height=\"2\"/><Layers>"
        "<KyImageColorLayer><Color>#102030</Color></KyImageColorLayer>"
        "<KyImageColorLayer><Color>#405060</Color></KyImageColorLayer>"
        "</Layers></KAVStudioLayeredImage>"));
    // loadLayeredImage fills the object it is given and returns a code, 0 for success, so the
    // layer count is read from the same object that is then saved.
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/image.ks"),
        "var image = new KyLayeredImage();\n"
        "var loaded = App.getImageMgr().loadLayeredImage('" + source.toUtf8() + "', image);\n"
        "App.log('loaded ' + loaded + ' layers ' + image.getLayerCount());\n"
        "App.log('saved ' + App.getImageMgr().saveLayeredImage('" + copy.toUtf8() + "', image));\n"
        "App.quit();\n"));
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("loaded 0 layers 2"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("saved 0"))) << run.log.toStdString();
    // The copy holds the two layers, as xmllint counts them.
    QProcess xmllint;
    // The XPath count makes xmllint print a number instead of the elements. The arguments go to
    // the program without a shell, so the brackets and slashes need no quoting.
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"),
                                               QStringLiteral("count(/KAVStudioLayeredImage/Layers/KyImageColorLayer)"), copy});
    // waitForFinished also returns false when the program could not be started, so a machine
    // without xmllint fails here and not at the comparison.
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    // Trimmed because the printed number is followed by a line end.
    EXPECT_EQ(QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed(), QStringLiteral("2"));
}
