// The KavStudio program runs RunOnce scripts with the application's globals, in both file forms.
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

TEST(KavStudioScripts, RunOnceScriptsSeeTheGlobalsInBothForms)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("scripts"));
    const QString runOnce = home + QStringLiteral("/resources/RunOnce/");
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
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("globals object,object,object,object,object"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("nested object,object,object,object,undefined")));
    EXPECT_TRUE(lines.contains(QStringLiteral("saved 0")));

    ASSERT_TRUE(QFile::rename(home + QStringLiteral("/resources/later.ksb"), runOnce + QStringLiteral("c.ksb")));
    ASSERT_TRUE(KyTestHome::writeFile(runOnce + QStringLiteral("d.ks"), "App.quit();\n"));
    run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("from the binary form"))) << run.log.toStdString();
}
