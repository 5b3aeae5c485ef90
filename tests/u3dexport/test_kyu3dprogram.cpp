// Seen from outside: the KavStudio program, run by a script under Xvfb with the exporter in its
// plugins folder, imports a textured prop and exports it through the export manager with the
// dialog accepted; the file is then walked by the decoder, which shares nothing with the writer.
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kyu3dtestsupport.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace KyU3DTest;

// Runs the whole program on a small textured prop and checks both its log and the file it leaves.
// The test prepares a home folder with the plug-ins, the model and a script, starts the program
// there under a virtual display, and lets the script import, export and quit. The decoded file is
// then checked from the outside in: header, order of blocks, and the chains that make up the prop.
TEST(KyU3DProgram, AnImportedTexturedPropIsExportedThroughTheExportManager)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("u3d"));
    // Both plug-ins have to be in place before the start, one to read the prop and one to write
    // it.
    for (const char* plugin : {"kypz3importer.so", "kyu3dexporter.so"})
        ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/plugins/") + QLatin1String(plugin),
                                         home + QStringLiteral("/plugins/") + QLatin1String(plugin)));
    const QString folder = home + QStringLiteral("/scene");
    QDir().mkpath(folder);
    QImage texture(8, 8, QImage::Format_RGB32);
    texture.fill(QColor(200, 40, 10));
    ASSERT_TRUE(texture.save(folder + QStringLiteral("/skin.png")));
    // A quad and a triangle over five points: three triangles once written.
    KyTestHome::writeFile(folder + QStringLiteral("/prop.obj"),
                          "mtllib prop.mtl\n"
                          "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\n"
                          "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 1 0.5\n"
                          "usemtl skin\nf 1/1 2/2 3/3 4/4\nf 2/2 5/5 3/3\n");
    // The material names its picture without a folder, so the picture is saved next to this file.
    KyTestHome::writeFile(folder + QStringLiteral("/prop.mtl"), "newmtl skin\nKd 1 1 1\nmap_Kd skin.png\n");
    const QString out = folder + QStringLiteral("/prop.u3d");
    // The script logs both results for the test to find and then quits, which ends the run before
    // its time limit. Paths go in as script literals so that their characters cannot break the
    // script, and both are filled in by one arg() call, so a percent sign in the first is not
    // taken for a place marker.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/export.ks"),
                          QStringLiteral("App.log(\"imported \" + App.getImportMgr().readFile(%1));\n"
                                         "App.log(\"exported \" + App.getExportMgr().exportFile(%2));\n"
                                         "App.quit();\n")
                              .arg(KyApp::scriptLiteral(folder + QStringLiteral("/prop.obj")), KyApp::scriptLiteral(out))
                              .toUtf8());
    KyProgramRun run;
    // Only a virtual display that failed to start is worth another attempt. Any other outcome,
    // good or bad, leaves the loop and is judged below.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The -a option has xvfb-run look for a free server number, so that runs at the same time
        // do not collide. An empty QT_QPA_PLATFORM leaves Qt to its default platform.
        run = KyTestProgram::runProgram(
            QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24 +extension GLX"),
             home + QStringLiteral("/KavStudio")},
            {QStringLiteral("QT_QPA_PLATFORM="), QStringLiteral("KY_MESSAGE_ANSWERS=1\n1\n1")}, 60000,
            home + QStringLiteral("/log.txt"));
        if (!run.standardError.contains(QLatin1String("Xvfb failed to start")))
            break;
    }
    ASSERT_FALSE(run.timedOut) << run.log.toStdString();
    EXPECT_FALSE(run.crashed) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("imported 0"))) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("exported 0"))) << run.log.toStdString();
    EXPECT_TRUE(run.log.contains(QStringLiteral("Dialog \"Export : Universal 3D (.u3d)\""))) << run.log.toStdString();
    ASSERT_TRUE(QFileInfo::exists(out)) << run.log.toStdString();

    // The walk itself checks every block's type, padding and size up to the file's end.
    const QJsonObject file = decode(out);
    const QJsonArray blocks = file["blocks"].toArray();
    const QJsonObject header = blocks[0].toObject();
    const QJsonObject h = header["fields"].toObject();
    EXPECT_EQ(header["type"].toInteger(), 0x00443355);
    EXPECT_EQ(h["major"].toInt(), 0);
    EXPECT_EQ(h["minor"].toInt(), 0);
    EXPECT_EQ(h["profile"].toInt(), 0);
    EXPECT_EQ(h["encoding"].toInt(), 106);
    // The size in the header has to match the finished file on disk.
    EXPECT_EQ(h["fileSize"].toInteger(), QFileInfo(out).size());
    EXPECT_EQ(header["meta"].toArray()[0].toObject()["key"].toString(), QStringLiteral("CreatedBy"));

    // Ends up as the end of the last block between the first priority update and the second. For
    // header, update 0, chain, material, update 1, clodBase, it is the offset of the material plus
    // its full size.
    qint64 declarationEnd = 0;
    QList<int> priorities;
    QStringList afterContinuationUpdates;
    bool afterUpdate = false;
    for (const QJsonValue& v : blocks) {
        const QJsonObject b = v.toObject();
        const QString kind = b["kind"].toString();
        if (kind == QLatin1String("priorityUpdate")) {
            priorities << b["fields"].toObject()["priority"].toInt();
            // Update 0 opens the declarations, so only later updates mark the next block as a
            // continuation.
            afterUpdate = priorities.last() > 0;
            continue;
        }
        if (afterUpdate)
            afterContinuationUpdates << kind;
        // Cleared after one block, so just the block directly behind an update is recorded.
        afterUpdate = false;
        if (priorities.size() == 1)
            declarationEnd = b["offset"].toInteger() + b["fullSize"].toInteger();
    }
    EXPECT_EQ(h["declarationSize"].toInteger(), declarationEnd);
    ASSERT_FALSE(priorities.isEmpty());
    // Priorities must count up from 0 without gaps or repeats.
    for (int i = 0; i < priorities.size(); ++i)
        EXPECT_EQ(priorities[i], i);
    // Priorities 0, 1 and 2 call for two recorded blocks. Two updates in a row, or one at the very
    // end, would leave the list short.
    EXPECT_EQ(afterContinuationUpdates.size(), priorities.size() - 1);
    EXPECT_TRUE(afterContinuationUpdates.contains(QStringLiteral("clodBase")));
    EXPECT_TRUE(afterContinuationUpdates.contains(QStringLiteral("textureContinuation")));

    // The prop's node chain and its model-resource chain.
    QJsonObject nodeChain, resourceChain;
    for (const QJsonValue& v : blocks) {
        const QJsonObject b = v.toObject();
        const QJsonArray nested = b["nested"].toArray();
        if (nested.isEmpty())
            continue;
        // The chains are told apart by their first nested block, which saves the test from relying
        // on the names the import gave them.
        const QString first = nested[0].toObject()["kind"].toString();
        if (first == QLatin1String("modelNode"))
            nodeChain = b;
        if (first == QLatin1String("clodDeclaration"))
            resourceChain = b;
    }
    ASSERT_FALSE(nodeChain.isEmpty());
    // Fatal, because the second nested block is read next.
    ASSERT_EQ(nodeChain["nested"].toArray().size(), 2);
    EXPECT_EQ(nodeChain["nested"].toArray()[1].toObject()["kind"].toString(), QStringLiteral("shadingModifier"));
    ASSERT_FALSE(resourceChain.isEmpty());
    const QJsonObject d = resourceChain["nested"].toArray()[0].toObject()["fields"].toObject();
    // The quad becomes two triangles and the triangle stays one, while the two faces share points
    // 2 and 3, so the five points stay five.
    EXPECT_EQ(d["faceCount"].toInt(), 3);
    EXPECT_EQ(d["positionCount"].toInt(), 5);
    EXPECT_FALSE(blocksOf(file, QStringLiteral("textureDeclaration")).isEmpty());
}
