// KavStudio with the Puppeteer seen from outside: a RunOnce script finds the plug-in and its pane,
// gives a camera a layer of two poses, saves the scene, loads it and saves it again; the walker
// reads both files.
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

namespace {

// The Puppeteer sections of every definition of the data classes, as the walker reads them.
QStringList kyPuppeteerSections(const QString& file)
{
    QProcess walk;
    walk.start(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(KY_KAV_WALK), file});
    QStringList sections;
    if (!walk.waitForFinished(60000)) {
        ADD_FAILURE() << "the walk did not finish";
        return sections;
    }
    EXPECT_EQ(walk.exitCode(), 0) << walk.readAllStandardError().toStdString();
    const QJsonArray definitions = QJsonDocument::fromJson(walk.readAllStandardOutput()).object()[u"definitions"].toArray();
    for (const QJsonValue& definition : definitions) {
        const int classId = definition[u"class"][u"data1"].toInt();
        if (classId < 0x10000014 || classId > 0x10000017)
            continue;
        for (const QJsonValue& section : definition[u"sections"].toArray()) {
            const int id = section[u"id"].toInt();
            EXPECT_TRUE(id >= 0x200 && id <= 0x217) << id;
            sections << QString::fromUtf8(QJsonDocument(section.toObject()).toJson(QJsonDocument::Compact));
        }
    }
    return sections;
}

} // namespace

TEST(KyPuppeteerProgram, AScriptRecordsACameraLayerThatSurvivesALoadAndASave)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("puppeteer"));
    QDir().mkpath(home + QStringLiteral("/plugins"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_PUPPETEER_PLUGIN), home + QStringLiteral("/plugins/kypuppeteer.so")));
    const QString first = home + QStringLiteral("/first.kav");
    const QString second = home + QStringLiteral("/second.kav");
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/puppeteer.ks"),
                          QStringLiteral("for (var i = 0; i < App.getNumPlugins(); ++i) {\n"
                                         "    var plugin = App.getPlugin(i);\n"
                                         "    App.log(\"plugin \" + plugin.getName() + \" \" + plugin.getVersionString());\n"
                                         "}\n"
                                         "var pane = MainWindow.getPaneMgr().findPane(\"KyPuppeteerPane\");\n"
                                         "App.log(\"pane \" + pane.objectName);\n"
                                         "var cam = new KyBasicCamera();\n"
                                         "cam.objectName = \"Lens\";\n"
                                         "Scene.addNode(cam);\n"
                                         "App.log(\"layers \" + pane.getLayerGroupByNode(cam).count);\n"
                                         "var walk = pane.addLayer(cam, \"Walk\");\n"
                                         "cam.findProperty(\"Focal Length\").setValue(35);\n"
                                         "walk.addPose(10, 10);\n"
                                         "cam.findProperty(\"Focal Length\").setValue(85);\n"
                                         "walk.addPose(60, 10);\n"
                                         "App.log(\"poses \" + walk.getNumPoses());\n"
                                         "App.log(\"first \" + Scene.saveScene(\"%1\"));\n"
                                         "Scene.clear();\n"
                                         "App.log(\"loaded \" + Scene.loadScene(\"%1\", 0));\n"
                                         "App.log(\"second \" + Scene.saveScene(\"%2\"));\n"
                                         "App.quit();\n")
                              .arg(first, second)
                              .toUtf8());
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    for (const char* line : {"plugin Puppeteer 1.5.0.0", "pane Puppeteer", "layers 1", "poses 2", "first 0", "loaded 0",
                             "second 0"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << run.log.toStdString();

    const QStringList before = kyPuppeteerSections(first);
    const QStringList after = kyPuppeteerSections(second);
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(after, before);
    for (int id : {0x200, 0x201, 0x202, 0x203, 0x204, 0x205, 0x209, 0x210, 0x211, 0x212, 0x213, 0x214, 0x216, 0x217})
        EXPECT_FALSE(before.filter(QStringLiteral("\"id\":%1,").arg(id)).isEmpty()) << id;
}
