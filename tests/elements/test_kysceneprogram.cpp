// The scene as scripts see it in the running program: the global object Scene.
#include "kytesthome.h"
#include "kytestprogram.h"

#include <gtest/gtest.h>

// The script can report only through App.log(), so each result becomes a line of the run's log
// that the test looks for afterwards. The program is run twice on the same home: the first run
// builds and clears the scene, the second shows which setting outlived it.
TEST(KySceneProgram, ARunOnceScriptBuildsAHierarchyClearsItAndKeepsTheTimeStep)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("scene"));
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/scene.ks"),
                          "var parent = new KyNode();\n"
                          "parent.objectName = \"Parent\";\n"
                          "var child = new KyNode();\n"
                          "child.objectName = \"Child\";\n"
                          "Scene.addNode(parent);\n"
                          "Scene.addNode(child);\n"
                          "App.log(\"nodes \" + Scene.getNumNodes());\n"
                          "App.log(\"child \" + parent.addNodeChild(child));\n"
                          "App.log(\"reverse \" + child.addNodeChild(parent));\n"
                          "var found = Scene.findNode(\"Child\");\n"
                          "App.log(\"found \" + found.objectName + \" under \" + found.getNodeParent().objectName);\n"
                          "Scene.clear();\n"
                          "App.log(\"after clear \" + Scene.findNode(\"Child\") + \" \" + Scene.getNumNodes());\n"
                          "Scene.setTimeStep(80);\n"
                          "App.quit();\n");
    // The script ends with App.quit(), so a normal run ends by itself with code 0; a run that
    // hangs stops the test here, before its log is read.
    KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QStringList lines = KyTestProgram::lines(run.log);
    // Two nodes are added but three are counted, because the scene holds one node of its own,
    // which clear() also leaves: hence "nodes 3" and later 1. addNodeChild() returns 0 on success
    // and 83 when the parent would become a child of its own child. The "found" line comes after
    // that refusal, so it also shows that the hierarchy was left as it was.
    for (const char* line : {"nodes 3", "child 0", "reverse 83", "found Child under Parent", "after clear null 1"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << run.log.toStdString();

    // The configuration script written at exit holds the scene's state, found with grep.
    const QString config = home + QStringLiteral("/StartupScript.ks");
    // These are basic regular expressions, in which plain parentheses stand for themselves while a
    // star must be escaped. The anchors make each pattern cover a whole line, so the blanks inside
    // "( 80 )" count too.
    for (const char* pattern : {"^/\\*\\*\\*\\*\\*\\**/$", "^// Scene State:$", "^Scene\\.setTimeStep( 80 );$"}) {
        // grep exits with 0 only if at least one line matches, so the exit code is the check; the
        // count it prints is not used.
        const KyProgramRun grep = KyTestProgram::runProgram(QStringLiteral("grep"), {QStringLiteral("-c"), QString::fromLatin1(pattern), config}, {}, 10000);
        EXPECT_EQ(grep.exitCode, 0) << pattern << "\n" << KyTestHome::readFile(config).toStdString();
    }

    // Started again, the configuration script brings the time step back.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/step.ks"),
                          "App.log(\"time step \" + Scene.getTimeStep());\nApp.quit();\n");
    // step.ks reads the time step without setting it, so the 80 has to come from what the first
    // run left in the home.
    run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("time step 80"))) << run.log.toStdString();
}

// Saving and loading happen in two separate processes, so nothing kept in memory can make the
// second half pass; the saved file has to carry the camera, the time and the backdrop.
TEST(KySceneProgram, AScriptSavesASceneThatTheNextRunOpens)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("scenefile"));
    const QString file = home + QStringLiteral("/saved.kav");
    // arg() puts the file's path in place of %1, so both scripts name the same file inside this
    // test's home.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/save.ks"),
                          QStringLiteral("var cam = new KyBasicCamera();\n"
                                         "cam.objectName = \"barCam\";\n"
                                         "Scene.addNode(cam);\n"
                                         "Scene.setTime(960);\n"
                                         "Scene.getBackdrop().rotation = 2;\n"
                                         "Scene.getBackdrop().flipHorizontal = true;\n"
                                         "App.log(\"saved \" + Scene.saveScene(\"%1\"));\n"
                                         "App.quit();\n")
                              .arg(file)
                              .toUtf8());
    KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(KyTestProgram::lines(run.log).contains(QStringLiteral("saved 0"))) << run.log.toStdString();

    // The script tests cam before it reads the name, so a lost camera shows up as "found nothing"
    // in the log and the later lines are still written.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/open.ks"),
                          QStringLiteral("App.log(\"opened \" + Scene.loadScene(\"%1\", 1));\n"
                                         "var cam = Scene.findNode(\"barCam\");\n"
                                         "App.log(\"found \" + (cam ? cam.objectName : \"nothing\"));\n"
                                         "App.log(\"time \" + Scene.getTime());\n"
                                         "App.log(\"backdrop \" + Scene.getBackdrop().rotation + \" \" + "
                                         "Scene.getBackdrop().flipHorizontal + \" \" + Scene.getBackdrop().flipVertical);\n"
                                         "App.quit();\n")
                              .arg(file)
                              .toUtf8());
    run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // flipVertical was not set before saving, so its false beside the true of flipHorizontal shows
    // that the two flips are not mixed up.
    for (const char* line : {"opened 0", "found barCam", "time 960", "backdrop 2 true false"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << run.log.toStdString();
}
