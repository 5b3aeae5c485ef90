// A user's render seen from outside: KavStudio on a virtual X server of its own, answered by the
// message service, builds a scene from a RunOnce script, renders it with the software renderer
// straight to a file (and, for comparison, with OpenGL) and quits. The files are then read with
// tools that share nothing with us.
#include "kydelightplugintest.h"
#include "kydelightprogramrun.h"

#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QHash>
#include <QtCore/QPointF>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QVector3D>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include "kytreepaths.h"

namespace {

using namespace KyDelightProgramRun;

constexpr int kyWidth = 800;
constexpr int kyHeight = 600;

// square.obj in folder: a red 60 cm square about (0, 105, 0), wound to face +Z.
void kyWriteRedSquare(const QString& folder)
{
    KyTestHome::writeFile(folder + QStringLiteral("/square.obj"),
                          "mtllib square.mtl\n" + objVertex(-30, 75, 0) + objVertex(30, 75, 0) +
                              objVertex(30, 135, 0) + objVertex(-30, 135, 0) + "usemtl red\nf 1 2 3 4\n");
    KyTestHome::writeFile(folder + QStringLiteral("/square.mtl"), "newmtl red\nKd 1 0 0\n");
}

void kyExpectRendered(const KyProgramRun& run, const QStringList& results)
{
    expectRendered(run, results + QStringList{QStringLiteral("plugin 3Delight Renderer 1.3.0.2")});
}

// Where a point of the scene lands in the image, for the run's camera at (0, 105, 360) looking
// down -Z with a focal length of 35 (a vertical field of view whose half tangent is 0.5).
QPointF kyProject(double x, double y, double z)
{
    const double depth = 360.0 - z;
    const double scale = kyHeight / 2.0 / 0.5;
    return QPointF(kyWidth / 2.0 + x / depth * scale, kyHeight / 2.0 - (y - 105.0) / depth * scale);
}

double kyCross(const QPointF& o, const QPointF& a, const QPointF& b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// The area of the convex hull of the points.
double kyHullArea(QList<QPointF> points)
{
    std::sort(points.begin(), points.end(),
              [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    QList<QPointF> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const qsizetype start = hull.size();
        for (const QPointF& p : points) {
            while (hull.size() >= start + 2 && kyCross(hull.at(hull.size() - 2), hull.last(), p) <= 0)
                hull.removeLast();
            hull.append(p);
        }
        hull.removeLast();
        std::reverse(points.begin(), points.end());
    }
    double area = 0.0;
    for (qsizetype i = 0; i < hull.size(); ++i)
        area += kyCross(QPointF(), hull.at(i), hull.at((i + 1) % hull.size()));
    return std::abs(area) / 2.0;
}

// A mask of the image's red-dominated pixels (red above both other channels by a tenth), and
// the number of pixels it holds.
int kyRedMask(const QString& image, const QString& mask)
{
    tool(QStringLiteral("convert"), {image, QStringLiteral("-alpha"), QStringLiteral("off"), QStringLiteral("-fx"),
                                       QStringLiteral("r-max(g,b)>0.1"), QStringLiteral("-colorspace"),
                                       QStringLiteral("Gray"), mask});
    bool ok = false;
    const int count = tool(QStringLiteral("convert"), {mask, QStringLiteral("-format"),
                                                         QStringLiteral("%[fx:round(mean*w*h)]"), QStringLiteral("info:")})
                          .trimmed()
                          .toInt(&ok);
    return ok ? count : -1;
}

} // namespace

TEST(KyDelightProgram, AUserRendersARedSquareInFrontOfTheCameraToAFile)
{
    const QString home = makeHome(QStringLiteral("square"));
    const QString folder = home + QStringLiteral("/scene");
    kyWriteRedSquare(folder);
    const QString out = folder + QStringLiteral("/out.png");
    const QString scene = QStringLiteral("    App.log(\"imported \" + App.getImportMgr().readFile(%1));\n"
                                         "    view.setBackground(new Color(0x20, 0x40, 0x80));\n")
                              .arg(KyApp::scriptLiteral(folder + QStringLiteral("/square.obj")));
    const KyProgramRun run = runProgram(home, renderScript(scene, {{2, out}}), 1);
    kyExpectRendered(run, {QStringLiteral("imported 0"), QStringLiteral("rendered 2 true")});

    const QList<QPoint> red{{400, 300}, {380, 280}, {420, 320}};
    const QList<QPoint> background{{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 20}, {40, 300}};
    const QHash<QString, QString> read = pngPixels(out, red + background);
    ASSERT_EQ(read.value(QStringLiteral("size")), QStringLiteral("800 600")) << tool(QStringLiteral("python3"), {QString::fromUtf8(KY_PNG_PIXELS), out}).toStdString();
    for (const QPoint& p : red) {
        const QColor c = pixel(read, p);
        EXPECT_GE(c.red(), 100) << p.x() << "," << p.y();
        EXPECT_GT(c.red(), 2 * c.green()) << p.x() << "," << p.y();
        EXPECT_GT(c.red(), 2 * c.blue()) << p.x() << "," << p.y();
    }
    for (const QPoint& p : background) {
        const QColor c = pixel(read, p);
        EXPECT_LE(std::abs(c.red() - 0x20), 3) << p.x() << "," << p.y() << " " << c.name().toStdString();
        EXPECT_LE(std::abs(c.green() - 0x40), 3) << p.x() << "," << p.y() << " " << c.name().toStdString();
        EXPECT_LE(std::abs(c.blue() - 0x80), 3) << p.x() << "," << p.y() << " " << c.name().toStdString();
    }
}

TEST(KyDelightProgram, ATexturedCubeCastsAShadowOnTheGroundAndMatchesTheOpenGLRender)
{
    const QString home = makeHome(QStringLiteral("cube"));
    const QString folder = home + QStringLiteral("/scene");
    // A 60 cm cube standing on the origin, textured with a red and orange checker; each face has
    // corners of its own, so its normals are not smoothed over the edges, and is wound to face
    // out. A green ground lies around it.
    // Corner i of the cube in centimetres: its bits choose right, top and back.
    const auto corner = [](int i) { return QVector3D(i & 1 ? 30 : -30, i & 2 ? 60 : 0, i & 4 ? -30 : 30); };
    QByteArray cube = "mtllib cube.mtl\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl checker\n";
    const int faces[6][4] = {{0, 1, 3, 2}, {5, 4, 6, 7}, {1, 5, 7, 3}, {4, 0, 2, 6}, {2, 3, 7, 6}, {4, 5, 1, 0}};
    for (int f = 0; f < 6; ++f) {
        QByteArray face = "f";
        for (int k = 0; k < 4; ++k) {
            const QVector3D c = corner(faces[f][k]);
            cube += objVertex(c.x(), c.y(), c.z());
            face += ' ' + QByteArray::number(4 * f + k + 1) + '/' + QByteArray::number(k + 1);
        }
        cube += face + '\n';
    }
    KyTestHome::writeFile(folder + QStringLiteral("/cube.obj"), cube);
    KyTestHome::writeFile(folder + QStringLiteral("/cube.mtl"), "newmtl checker\nKd 1 1 1\nKs 0 0 0\nmap_Kd checker.png\n");
    QImage checker(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.setPixel(x, y, ((x / 8 + y / 8) & 1) ? qRgb(255, 0, 0) : qRgb(255, 140, 0));
    ASSERT_TRUE(checker.save(folder + QStringLiteral("/checker.png")));
    KyTestHome::writeFile(folder + QStringLiteral("/ground.obj"),
                          "mtllib ground.mtl\n" + objVertex(-200, 0, 150) + objVertex(200, 0, 150) +
                              objVertex(200, 0, -300) + objVertex(-200, 0, -300) + "usemtl green\nf 1 2 3 4\n");
    KyTestHome::writeFile(folder + QStringLiteral("/ground.mtl"), "newmtl green\nKd 0 0.8 0\nKs 0 0 0\n");

    // The spot stands up, left and in front, so the cube's shadow falls behind it on the right;
    // its cone is wide enough to light the cube and the ground around it nearly evenly.
    const QString out = folder + QStringLiteral("/out.png");
    const QString gl = folder + QStringLiteral("/gl.png");
    const QString scene =
        QStringLiteral("    App.log(\"imported \" + App.getImportMgr().readFile(%1) + \" \" + App.getImportMgr().readFile(%2));\n"
                       "    view.setBackground(new Color(0x20, 0x40, 0x80));\n"
                       "    camera.focalLength = 35;\n"
                       "    var spot = new KySpotLight();\n"
                       "    spot.objectName = \"Spot\";\n"
                       "    Scene.addNode(spot);\n"
                       "    place(spot, -150, 250, 150);\n"
                       "    spot.aimAt(new KyVec3(0, 30, 0));\n"
                       "    spot.getSpreadAngleControl().setValue(120);\n"
                       "    spot.getShadowTypeControl().setValue(1);\n"
                       "    App.log(\"spot \" + spot.getShadowType() + \" lights \" + Scene.getNumLights());\n")
            .arg(KyApp::scriptLiteral(folder + QStringLiteral("/cube.obj")), KyApp::scriptLiteral(folder + QStringLiteral("/ground.obj")));
    const KyProgramRun run = runProgram(home, renderScript(scene, {{2, out}, {1, gl}}), 2);
    kyExpectRendered(run, {QStringLiteral("imported 0 0"), QStringLiteral("spot 1 lights 1"),
                           QStringLiteral("Creating shadow map for \"Spot\""), QStringLiteral("rendered 2 true"),
                           QStringLiteral("rendered 1 true")});

    EXPECT_EQ(tool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), out}),
              QStringLiteral("800 600"));

    // The cube is the only red thing in either image; its silhouette is the hull of its corners.
    QList<QPointF> corners;
    for (int i = 0; i < 8; ++i)
        corners << kyProject(corner(i).x(), corner(i).y(), corner(i).z());
    const double area = kyHullArea(corners);
    const int rendered = kyRedMask(out, folder + QStringLiteral("/out_mask.png"));
    const int drawn = kyRedMask(gl, folder + QStringLiteral("/gl_mask.png"));
    EXPECT_NEAR(rendered, area, area * 0.05);
    EXPECT_NEAR(drawn, area, area * 0.05);
    const QString differing = tool(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"),
                                                                 folder + QStringLiteral("/out_mask.png"),
                                                                 folder + QStringLiteral("/gl_mask.png"), QStringLiteral("null:")});
    bool ok = false;
    EXPECT_LE(differing.trimmed().toDouble(&ok), kyWidth * kyHeight / 100.0) << differing.toStdString();
    EXPECT_TRUE(ok) << differing.toStdString();

    // Ground behind the cube on the right lies in its shadow: the ray from there to the spot
    // passes through the cube's top. The same spot mirrored on the left sees the light.
    const QPoint shaded = kyProject(58, 0, -47).toPoint();
    const QPoint lit = kyProject(-58, 0, -47).toPoint();
    const QHash<QString, QString> read = pngPixels(out, {shaded, lit});
    const QColor inShadow = pixel(read, shaded);
    const QColor inLight = pixel(read, lit);
    EXPECT_GT(inLight.green(), inLight.red() + 40) << inLight.name().toStdString();
    EXPECT_LT(inShadow.green() * 2, inLight.green()) << inShadow.name().toStdString() << " " << inLight.name().toStdString();

    QStringList maps;
    for (QDirIterator it(home + QStringLiteral("/temp"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        if (file.endsWith(QLatin1String(".shd")))
            maps << file;
    }
    EXPECT_TRUE(maps.isEmpty()) << maps.join(QLatin1Char(' ')).toStdString();
}

namespace {

// The process that runs the program of that home folder (below its own virtual X server), or 0.
pid_t kyProgramPid(const QString& home)
{
    const QByteArray program = (home + QStringLiteral("/KavStudio")).toLocal8Bit();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (number && KyTestHome::readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0').value(0) == program)
            return pid;
    }
    return 0;
}

} // namespace

TEST(KyDelightProgram, AStopSignalDuringARenderCancelsItAndEndsTheRunWithTheSceneFileWhole)
{
    const QString home = makeHome(QStringLiteral("stoprender"));
    const QString folder = home + QStringLiteral("/scene");
    kyWriteRedSquare(folder);
    const QString scene = folder + QStringLiteral("/square.kav");
    // A render far longer than the test waits: many samples a pixel, finely shaded.
    const QString script =
        QStringLiteral("    App.log(\"imported \" + App.getImportMgr().readFile(%1));\n"
                       "    App.log(\"saved \" + Scene.saveScene(%2));\n"
                       "    options.xPixelSamples = 64;\n"
                       "    options.yPixelSamples = 64;\n"
                       "    options.shadingRate = 0.01;\n")
            .arg(KyApp::scriptLiteral(folder + QStringLiteral("/square.obj")), KyApp::scriptLiteral(scene));
    QByteArray run = renderScript(script, {{2, folder + QStringLiteral("/out.png")}});
    run.replace("    App.quit();\n", "");
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/render.ks"), run);
    qputenv("KY_MESSAGE_ANSWERS", "1");

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral("xvfb-run"),
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24 +extension GLX"),
                   home + QStringLiteral("/KavStudio")});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString log = home + QStringLiteral("/log.txt");
    ASSERT_TRUE(KyTestProgram::waitForLogLine(program, log, QStringLiteral("Rendering image")))
        << KyTestHome::readFile(log).toStdString();
    const QByteArray saved = KyTestHome::readFile(scene);
    ASSERT_FALSE(saved.isEmpty());
    const pid_t pid = kyProgramPid(home);
    ASSERT_NE(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(log)));
    const QStringList expected = {QStringLiteral("imported 0"), QStringLiteral("saved 0"), QStringLiteral("Rendering image"),
                                  QStringLiteral("SIGTERM received: KAV Studio is shutting down."),
                                  QStringLiteral("Render Cancelled"), QStringLiteral("rendered 2 false"),
                                  QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------")};
    qsizetype at = -1;
    for (const QString& line : expected) {
        const qsizetype next = lines.indexOf(line, at + 1);
        EXPECT_GT(next, at) << "missing or out of order: " << line.toStdString();
        at = std::max(at, next);
    }
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("~"));
    EXPECT_EQ(KyTestHome::readFile(scene), saved);
    EXPECT_FALSE(QFileInfo::exists(scene + QStringLiteral(".tmp")));
}
