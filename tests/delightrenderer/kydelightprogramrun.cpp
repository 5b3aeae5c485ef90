/*
 * Prepares a program home, builds a script that sets up a scene and renders it, runs the program
 * on a virtual X server and checks what came out. The script, its log and the image files are the
 * only link between test and program. So makeHome comes before runProgram, whose result goes to
 * expectRendered, and pngPixels can read an image only once the run has written it.
 */
#include "kydelightprogramrun.h"

#include "kydelightplugintest.h"
#include "kytesthome.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "kytreepaths.h"

namespace KyDelightProgramRun {

QString makeHome(const QString& name)
{
    const QString home = KyTestHome::makeProgramHome(name);
    KyDelightPluginTest::installHome(home);
    KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/plugins/kypz3importer.so"),
                         home + QStringLiteral("/plugins/kypz3importer.so"));
    QDir().mkpath(home + QStringLiteral("/scene"));
    return home;
}

QByteArray objVertex(double x, double y, double z)
{
    // Dividing by the scale undoes the importer's multiplication: x = 243.84 is written as 1 and
    // comes back as 243.84 centimetres.
    return "v " + QByteArray::number(x / objScale, 'g', 9) + ' ' + QByteArray::number(y / objScale, 'g', 9) + ' ' +
           QByteArray::number(z / objScale, 'g', 9) + '\n';
}

QByteArray renderScript(const QString& scene, const QList<QPair<int, QString>>& renders)
{
    QString script = QStringLiteral(
        "App.setupWizardComplete.connect(function () {\n"
        "    var view = App.getInterface().getViewportMgr().getActiveViewport().get3DViewport();\n"
        "    var place = function (node, x, y, z) {\n"
        "        node.getXPosControl().setValue(x); node.getYPosControl().setValue(y); node.getZPosControl().setValue(z);\n"
        "    };\n"
        "    var camera = view.getCamera();\n"
        "    place(camera, 0, 105, 360);\n"
        "    camera.getXRotControl().setValue(0); camera.getYRotControl().setValue(0); camera.getZRotControl().setValue(0);\n"
        "    var options = App.getRenderMgr().getRenderOptions();\n"
        "    options.renderViewport = false;\n"
        "    options.isCurrentFrameRender = true;\n"
        "    options.renderImgToId = 2;\n");
    // Appended inside the callback, after the camera and options are set and before the renders,
    // so the scene code can use those variables and override their values. Being appended rather
    // than passed through arg(), it may contain percent signs.
    script += scene;
    // The first arg() fills both %1 places with the type, and the file name goes in last, so a
    // "%1" within the name is left alone.
    for (const auto& render : renders)
        script += QStringLiteral("    options.renderType = %1;\n"
                                 "    options.renderImgFilename = %2;\n"
                                 "    App.log(\"rendered %1 \" + App.getRenderMgr().doRender());\n")
                      .arg(render.first)
                      .arg(KyApp::scriptLiteral(render.second));
    script += QStringLiteral(
        "    for (var i = 0; i < App.getNumPlugins(); ++i)\n"
        "        App.log(\"plugin \" + App.getPlugin(i).getName() + \" \" + App.getPlugin(i).getVersionString());\n"
        "    App.quit();\n"
        "});\n");
    return script.toUtf8();
}

KyProgramRun runProgram(const QString& home, const QByteArray& script, int imports)
{
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/render.ks"), script);
    // One "1" per expected dialog, joined by newlines: imports = 3 gives three lines, 0 an empty
    // value. The variable stays set in the test process, so each call overwrites the previous
    // run's answers.
    QByteArrayList accepted;
    for (int i = 0; i < imports; ++i)
        accepted << QByteArray::number(1);
    qputenv("KY_MESSAGE_ANSWERS", accepted.join('\n'));
    KyProgramRun result;
    // Two servers started at once may pick the same free display; the one that lost tries again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        result = KyTestProgram::runProgram(
            QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24 +extension GLX"),
             home + QStringLiteral("/KavStudio")},
            {QStringLiteral("QT_QPA_PLATFORM=")}, 50000, home + QStringLiteral("/log.txt"));
        // Only this message leads to another attempt; any other outcome, a timeout or crash
        // included, is returned at once. After three attempts the last result is returned as it
        // is.
        if (!result.standardError.contains(QLatin1String("Xvfb failed to start")))
            break;
    }
    return result;
}

void expectRendered(const KyProgramRun& run, const QStringList& results)
{
    // A fatal assertion leaves only this function, so the caller carries on after a timeout.
    ASSERT_FALSE(run.timedOut) << run.log.toStdString();
    EXPECT_FALSE(run.crashed) << run.standardError.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // Each result must equal a whole log line, not just part of one.
    for (const QString& result : results)
        EXPECT_TRUE(lines.contains(result)) << result.toStdString() << "\n" << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Finished Rendering"))) << run.log.toStdString();
}

QString tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Also false when the program could not be started, so an empty string can mean that, a run
    // over 30 seconds or no output.
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

QHash<QString, QString> pngPixels(const QString& file, const QList<QPoint>& points)
{
    QStringList arguments{QString::fromUtf8(KY_PNG_PIXELS), file};
    for (const QPoint& p : points)
        arguments << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    QHash<QString, QString> read;
    const QString out = tool(QStringLiteral("python3"), arguments);
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Splits at the first space only: "3,5 255 0 0" is stored as "255 0 0" under "3,5".
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        read.insert(line.left(space), line.mid(space + 1));
    }
    return read;
}

QColor pixel(const QHash<QString, QString>& read, const QPoint& p)
{
    // The key must have the same form as the arguments pngPixels passes. An absent point gives an
    // empty string, which splits into one part, not three, and so ends as an invalid colour.
    const QStringList rgb = read.value(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())).split(QLatin1Char(' '));
    if (rgb.size() != 3)
        return QColor();
    return QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
}

} // namespace KyDelightProgramRun
