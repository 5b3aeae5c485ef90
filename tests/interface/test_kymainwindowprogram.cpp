// The KavStudio program's main window seen from outside: each case runs the program on an X
// server of its own, so that nothing else is on the screen.
#include "kyboxman.h"
#include "kyscreenreport.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kycamerashownlayout.h"
#include "kyowndisplay.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <unistd.h>
#include "kytreepaths.h"

namespace {

using KyBoxMan::centroid;
using KyBoxMan::isChest;
using KyBoxMan::isHead;
using KyBoxMan::objVertex;
using KyBoxMan::screenPixels;
using KyScreenReport::readRects;
using KyScreenReport::waitUntil;
using namespace KyProgramScreen;

const QString kyExitLine = QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------");

// A window's place and size on the screen from xwininfo's description of it.
QRect windowGeometry(const QString& info)
{
    const auto number = [&](const char* label) {
        return QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

// A run of a home's program on the display with the screen-test plug-in, whose pane the RunOnce
// script shows: the main window and, once the pane has reported where things are, the report.
struct KyReportingRun
{
    QString window;
    QString report;
};

KyReportingRun runUntilReported(const KyOwnDisplay& display, QProcess& program, const QString& home,
                                const QByteArray& script, const QString& answers = QString())
{
    KyReportingRun run;
    if (!KyTestHome::copyFile(QString::fromUtf8(KY_SCREEN_TEST_PLUGIN), home + QStringLiteral("/plugins/screentest.so")) ||
        !KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/pane.ks"), script))
        return run;
    QProcessEnvironment environment = display.environment();
    environment.insert(QStringLiteral("KY_MESSAGE_ANSWERS"), answers);
    program.setProcessEnvironment(environment);
    program.start(home + QStringLiteral("/KavStudio"), {});
    if (!program.waitForStarted(10000))
        return run;
    run.window = findMainWindow(display, program);
    const QString report = home + QStringLiteral("/temp/screen.txt");
    if (!run.window.isEmpty() && waitUntil([&]() { return KyTestHome::readFile(report).endsWith("done\n"); }, 60000))
        run.report = QString::fromUtf8(KyTestHome::readFile(report));
    return run;
}

// One pixel of a picture as ImageMagick reads it.
QColor magickPixel(const QString& picture, const QPoint& at)
{
    QProcess convert;
    convert.start(QStringLiteral("convert"), {picture, QStringLiteral("-crop"), QStringLiteral("1x1+%1+%2").arg(at.x()).arg(at.y()),
                                             QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("txt:-")});
    if (!convert.waitForFinished(20000))
        return QColor();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("#([0-9A-Fa-f]{6})")).match(QString::fromLatin1(convert.readAllStandardOutput()));
    return match.hasMatch() ? QColor(QLatin1Char('#') + match.captured(1)) : QColor();
}

bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

// Where the plug-in's report puts a scene node on the screen: the centre of its world box and the
// rectangle the box's corners span.
struct KyNodeOnScreen
{
    QPoint centre;
    QRect span;
};

QHash<QString, KyNodeOnScreen> readNodes(const QString& text)
{
    QHash<QString, KyNodeOnScreen> nodes;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() != 8 || parts.at(0) != QLatin1String("node"))
            continue;
        nodes.insert(parts.at(1), {QPoint(parts.at(2).toInt(), parts.at(3).toInt()),
                                   QRect(parts.at(4).toInt(), parts.at(5).toInt(), parts.at(6).toInt(), parts.at(7).toInt())});
    }
    return nodes;
}

// A sphere of latitude bands and longitude segments about a centre (centimetres), wound to face
// out; its vertices are numbered on from firstVertex (1-based), as one OBJ file counts them.
QByteArray objSphere(double cx, double cy, double cz, double radius, int firstVertex, const QByteArray& header = {})
{
    const int bands = 16;
    const int segments = 32;
    QByteArray text = header;
    for (int i = 0; i <= bands; ++i) {
        const double theta = M_PI * i / bands;
        for (int j = 0; j < segments; ++j) {
            const double phi = 2.0 * M_PI * j / segments;
            text += objVertex(cx + radius * std::sin(theta) * std::cos(phi), cy + radius * std::cos(theta),
                              cz + radius * std::sin(theta) * std::sin(phi));
        }
    }
    const auto at = [&](int i, int j) { return QByteArray::number(firstVertex + i * segments + (j % segments)); };
    for (int i = 0; i < bands; ++i)
        for (int j = 0; j < segments; ++j)
            text += "f " + at(i, j) + ' ' + at(i, j + 1) + ' ' + at(i + 1, j + 1) + ' ' + at(i + 1, j) + '\n';
    return text;
}

// A program home that reads OBJ and Poser files.
bool addImporter(const QString& home)
{
    return KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/plugins/kypz3importer.so"),
                                home + QStringLiteral("/plugins/kypz3importer.so"));
}

// Script lines that give "view" the active 3D view and stand its camera, as "camera", 1.05 m up and
// 3.6 m in front of the scene's middle, looking straight at it.
#define KY_VIEW_AT_EYE_HEIGHT                                                                          \
    "    var view = App.getInterface().getViewportMgr().getActiveViewport().get3DViewport();\n"       \
    "    var camera = view.getCamera();\n"                                                            \
    "    camera.getXPosControl().setValue(0); camera.getYPosControl().setValue(105);\n"               \
    "    camera.getZPosControl().setValue(360);\n"                                                    \
    "    camera.getXRotControl().setValue(0); camera.getYRotControl().setValue(0);\n"                 \
    "    camera.getZRotControl().setValue(0);\n"

int brightness(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

// The mean brightness of the 5 x 5 pixels about a point.
double patchBrightness(const QImage& image, const QPoint& at)
{
    double sum = 0.0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            sum += brightness(image.pixel(at + QPoint(dx, dy)));
    return sum / 25.0;
}

// The lines of a log that begin with the prefix.
QStringList logLinesWith(const QString& home, const QString& prefix)
{
    QStringList found;
    for (const QString& line : KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt")))))
        if (line.startsWith(prefix))
            found << line;
    return found;
}

} // namespace

TEST(KavStudioMainWindow, TheFirstScreenShowsMenusPaneAndADrawingView)
{
    KyOwnDisplay display(false);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("firstscreen"));
    QProcess program;
    const KyReportingRun run =
        runUntilReported(display, program, home, "MainWindow.getPaneMgr().showPane(\"KyScreenTestPane\");\n");
    const QString& window = run.window;
    ASSERT_FALSE(window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    ASSERT_FALSE(run.report.isEmpty());

    const QString shot = QDir(QString::fromUtf8(KY_ARTIFACTS_DIR)).filePath(QStringLiteral("main-window.png"));
    QDir().mkpath(QString::fromUtf8(KY_ARTIFACTS_DIR));
    QFile::remove(shot);
    const QImage screen = display.screenshot(shot);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.size(), QSize(1280, 1024));

    const QHash<QString, QRect> rects = readRects(run.report);
    for (const char* name : {"file", "help", "bar", "pane", "view"})
        ASSERT_TRUE(rects.contains(QLatin1String(name))) << name;

    // The menus: label and background in both items, which lie on the bar's row, Help further right.
    const QRect bar = rects.value(QStringLiteral("bar"));
    QHash<QRgb, int> barColours;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            ++barColours[screen.pixel(x, y) & 0xffffff];
    QRgb background = 0;
    for (auto it = barColours.cbegin(); it != barColours.cend(); ++it) {
        if (it.value() > barColours.value(background, 0))
            background = it.key();
    }
    for (const char* item : {"file", "help"}) {
        const QRect r = rects.value(QLatin1String(item));
        EXPECT_TRUE(bar.contains(r)) << item;
        int label = 0;
        int plain = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ((screen.pixel(x, y) & 0xffffff) == background ? plain : label)++;
        EXPECT_GT(label, 10) << item;
        EXPECT_GT(plain, 10) << item;
    }
    EXPECT_GT(rects.value(QStringLiteral("help")).left(), rects.value(QStringLiteral("file")).right());
    EXPECT_EQ(rects.value(QStringLiteral("help")).top(), rects.value(QStringLiteral("file")).top());
    const QString info = display.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const QRegularExpressionMatch top = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(info);
    ASSERT_TRUE(top.hasMatch()) << info.toStdString();
    EXPECT_EQ(bar.top(), top.captured(1).toInt());

    // The pane: its colour at the centre and 3 pixels inside each corner, as ImageMagick reads it.
    const QRect pane = rects.value(QStringLiteral("pane"));
    const QColor magenta(255, 0, 255);
    for (const QPoint& at : {pane.center(), pane.topLeft() + QPoint(3, 3), pane.topRight() + QPoint(-3, 3),
                             pane.bottomLeft() + QPoint(3, -3), pane.bottomRight() + QPoint(-3, -3)})
        EXPECT_EQ(magickPixel(shot, at), magenta) << at.x() << "," << at.y();

    // The view agrees with its own picture away from the pane's group, and draws.
    const QRect view = rects.value(QStringLiteral("view"));
    const QImage own(home + QStringLiteral("/temp/view.png"));
    ASSERT_EQ(own.size(), view.size());
    // The pane's group is the pane with its tab strip above it, a little wider at most. The view's
    // floating controls stay out of its picture.
    const QRect group = pane.adjusted(-8, -60, 8, 8);
    QList<QRect> controls;
    for (const char* name : {"anchor", "viewbar", "navbar"}) {
        ASSERT_TRUE(rects.contains(QLatin1String(name))) << name;
        controls << rects.value(QLatin1String(name));
    }
    int compared = 0;
    int equal = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const QPoint at = view.topLeft() + QPoint(x, y);
            if (group.contains(at)
                || std::any_of(controls.cbegin(), controls.cend(), [at](const QRect& r) { return r.contains(at); }))
                continue;
            ++compared;
            equal += near(QColor(screen.pixel(at)), QColor(own.pixel(x, y)));
        }
    }
    ASSERT_GT(compared, view.width() * view.height() / 2);
    EXPECT_GE(equal * 100.0 / compared, 99.0) << equal << " of " << compared;
    if (!group.contains(view.center()))
        EXPECT_NE(screen.pixel(view.center()) & 0xffffff, background);

    EXPECT_TRUE(info.contains(QStringLiteral("\"KAV Studio 2.0 \""))) << info.toStdString();

    ASSERT_TRUE(endWithCtrlQ(display, program, window));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt"))));
    EXPECT_TRUE(lines.contains(kyExitLine));
}

TEST(KavStudioMainWindow, TheNormalGeometryComesBackInTheNextRun)
{
    KyOwnDisplay display(true);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("geometry"));
    const QString config = home + QStringLiteral("/StartupScript.ks");
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/geometry.ks"),
                                      "App.starting.connect(function() {\n"
                                      "    MainWindow.showNormal();\n"
                                      "    MainWindow.setGeometry(100, 120, 640, 480);\n"
                                      "    MainWindow.close();\n"
                                      "    App.quit();\n"
                                      "});\n"));
    {
        QProcess program;
        program.setProcessEnvironment(display.environment());
        program.start(home + QStringLiteral("/KavStudio"), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(program.waitForFinished(90000)) << "the window's close ends the first run";
        EXPECT_EQ(program.exitCode(), 0);
    }
    const QString script = QString::fromUtf8(KyTestHome::readFile(config));
    EXPECT_TRUE(script.contains(
        QStringLiteral("/*********************************************************************/\n// Main Window State:\n\n")))
        << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("MainWindow.setGeometry( 100, 120, 640, 480 );\n"))) << script.toStdString();

    QProcess program;
    program.setProcessEnvironment(display.environment());
    program.start(home + QStringLiteral("/KavStudio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString window = findMainWindow(display, program);
    ASSERT_FALSE(window.isEmpty());
    const auto state = [&]() {
        return display.tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
    };
    EXPECT_TRUE(waitUntil([&]() { return state().contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")); }, 20000))
        << state().toStdString();
    ASSERT_TRUE(display.setMaximized(window, false));
    QString info;
    EXPECT_TRUE(waitUntil(
        [&]() {
            info = display.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
            return info.contains(QStringLiteral("Width: 640")) && info.contains(QStringLiteral("Height: 480"));
        },
        20000))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Absolute upper-left X:  100"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Absolute upper-left Y:  120"))) << info.toStdString();

    // Closed while maximised: neither line.
    ASSERT_TRUE(display.setMaximized(window, true));
    EXPECT_TRUE(waitUntil([&]() { return state().contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")); }, 20000));
    QThread::msleep(500);
    ASSERT_TRUE(endWithCtrlQ(display, program, window));
    EXPECT_EQ(program.exitCode(), 0);
    const QString after = QString::fromUtf8(KyTestHome::readFile(config));
    EXPECT_FALSE(after.contains(QStringLiteral("Main Window State"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("MainWindow.setGeometry("))) << after.toStdString();
}

TEST(KavStudioMainWindow, FullScreenAndAlwaysOnTopSeenByTheWindowSystem)
{
    KyOwnDisplay display(true);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("fullscreen"));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/fullscreen.ks"),
                                      "App.starting.connect(function() {\n"
                                      "    MainWindow.alwaysOnTopChanged.connect(function(on) { App.log(\"on top \" + on); });\n"
                                      "    MainWindow.getActionMgr().setAccel(\"KyAlwaysOnTopAction\", \"Ctrl+Alt+T\");\n"
                                      "    MainWindow.alwaysOnTop = true;\n"
                                      "    MainWindow.alwaysOnTop = true;\n"
                                      "    MainWindow.goFullScreen();\n"
                                      "    MainWindow.goFullScreen();\n"
                                      "});\n"));
    QProcess program;
    program.setProcessEnvironment(display.environment());
    program.start(home + QStringLiteral("/KavStudio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString pid = QString::number(program.processId());

    // The view alone: a borderless top-level that bypasses the window manager, as big as the screen.
    QString view;
    QString viewInfo;
    EXPECT_TRUE(waitUntil(
        [&]() {
            const QStringList windows = display.tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                                                              QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid,
                                                                              QStringLiteral("--name"), QStringLiteral("")})
                                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& id : windows) {
                const QString info = display.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
                if (info.contains(QStringLiteral("Width: 1280")) && info.contains(QStringLiteral("Height: 1024")) &&
                    info.contains(QStringLiteral("Override Redirect State: yes"))) {
                    view = id;
                    viewInfo = info;
                    return true;
                }
            }
            return program.state() != QProcess::Running;
        },
        60000));
    ASSERT_FALSE(view.isEmpty());
    EXPECT_TRUE(viewInfo.contains(QStringLiteral("Absolute upper-left X:  0"))) << viewInfo.toStdString();
    const QString main = display.tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"),
                                                                 pid, QStringLiteral("--name"), QStringLiteral("^KAV Studio 2")})
                             .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(main.isEmpty());
    EXPECT_TRUE(display.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), main}).contains(QStringLiteral("IsUnMapped")));
    // What the view draws of the empty scene, alone on the screen; a loaded machine can take a
    // while to draw it, and until then the screen is black.
    QRgb drawn = qRgb(0, 0, 0);
    waitUntil(
        [&]() {
            const QImage alone = display.screenshot(home + QStringLiteral("/whole.png"));
            if (alone.isNull())
                return false;
            drawn = alone.pixel(640, 512);
            return qRgb(qRed(drawn), qGreen(drawn), qBlue(drawn)) != qRgb(0, 0, 0);
        },
        20000);

    // Escape brings the window back, still on top, with the view drawing in it.
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), view});
    QThread::msleep(300);
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil(
        [&]() {
            return display.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), main}).contains(QStringLiteral("IsViewable"));
        },
        20000));
    EXPECT_TRUE(waitUntil(
        [&]() {
            return display.tool(QStringLiteral("xprop"), {QStringLiteral("-id"), main, QStringLiteral("_NET_WM_STATE")})
                .contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
        },
        20000));
    // The middle of the window, where the view is, shows mostly what the view drew alone: neither an
    // undrawn window nor the window's own background behind a view that is missing or misplaced. A
    // loaded machine can take a while to draw the returned view, so the screen is taken again until
    // it shows it.
    const QString info = display.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), main});
    const QRect frame = windowGeometry(info);
    ASSERT_GT(frame.width(), 100) << info.toStdString();
    EXPECT_NE(qRgb(qRed(drawn), qGreen(drawn), qBlue(drawn)), qRgb(0, 0, 0));
    int same = 0;
    int points = 0;
    QRgb background = 0;
    waitUntil(
        [&]() {
            const QImage back = display.screenshot(home + QStringLiteral("/back.png"));
            if (back.isNull())
                return false;
            background = back.pixel(frame.right() - 3, frame.top() + 3);
            same = 0;
            points = 0;
            for (int y = frame.top() + frame.height() / 3; y < frame.top() + frame.height() * 2 / 3; y += 9)
                for (int x = frame.left() + frame.width() / 3; x < frame.left() + frame.width() * 2 / 3; x += 9, ++points)
                    same += back.pixel(x, y) == drawn;
            return same * 2 > points;
        },
        20000);
    EXPECT_NE(drawn, background);
    // The floor's lines and the axes fall elsewhere at the smaller size, so most of it, not all.
    EXPECT_GT(same * 2, points) << same << " of " << points << " in the middle third of " << frame.width()
                                << " x " << frame.height();

    // Switched off by its command's key, the window is no longer kept above the others, and it
    // stays on the screen.
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), main});
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+t")});
    QString shown;
    QString state;
    EXPECT_TRUE(waitUntil(
        [&]() {
            shown = findMainWindow(display, program);
            state = shown.isEmpty()
                        ? QString()
                        : display.tool(QStringLiteral("xprop"), {QStringLiteral("-id"), shown, QStringLiteral("_NET_WM_STATE")});
            return !state.isEmpty() && !state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
        },
        20000))
        << state.toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(display.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), shown}).contains(QStringLiteral("IsViewable")));

    ASSERT_TRUE(endWithCtrlQ(display, program, shown));
    EXPECT_EQ(program.exitCode(), 0);
    const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt"))));
    EXPECT_EQ(lines.count(QStringLiteral("on top true")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("on top false")), 1);
}

TEST(KavStudioMainWindow, TheViewShowsSurfacesLitByTheHeadlight)
{
    KyOwnDisplay display(false);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("litview"));
    ASSERT_TRUE(addImporter(home));
    // A white sphere of the default material on the left, a pale yellow figure of balls on the
    // right; both half a metre from the middle, at the height of the camera, which looks at them
    // from 3.6 m. The scene has no light.
    const QString sphere = home + QStringLiteral("/scene/sphere.obj");
    ASSERT_TRUE(KyTestHome::writeFile(sphere, objSphere(-50, 105, 0, 30, 1)));
    const QString poser = home + QStringLiteral("/poser");
    QByteArray body = objSphere(50, 80, 0, 14, 1, "g hip\nusemtl skin\n");
    body += objSphere(50, 105, 0, 18, 1 + 17 * 32, "g chest\nusemtl skin\n");
    body += objSphere(50, 136, 0, 11, 1 + 2 * 17 * 32, "g head\nusemtl skin\n");
    ASSERT_TRUE(KyTestHome::writeFile(poser + QStringLiteral("/Runtime/Geometries/ball/ballman.obj"), body));
    const auto poserPoint = [](double x, double y) {
        return QByteArray::number(x / 243.84, 'g', 9) + ' ' + QByteArray::number(y / 243.84, 'g', 9) + " 0";
    };
    QByteArray figure = "figureResFile :Runtime:Geometries:ball:ballman.obj\n";
    for (const char* actor : {"BODY", "hip", "chest", "head"})
        figure += QByteArray("actor ") + actor + ":1\n\t{\n\tname " + actor + "\n\t}\n";
    figure += "actor BODY:1\n\t{\n\tname BODY\n\tparent UNIVERSE\n\t}\n";
    struct Bone
    {
        const char* name;
        const char* parent;
        double from;
        double to;
    } const bones[] = {{"hip", "BODY", 80, 92}, {"chest", "hip", 92, 124}, {"head", "chest", 124, 147}};
    for (const Bone& bone : bones)
        figure += QByteArray("actor ") + bone.name + ":1\n\t{\n\tname " + bone.name + "\n\tparent " + bone.parent +
                  ":1\n\torigin " + poserPoint(50, bone.from) + "\n\tendPoint " + poserPoint(50, bone.to) +
                  "\n\torientation 0 0 0\n\tgeomHandlerGeom 13 " + bone.name + "\n\t}\n";
    figure += "figure\n\t{\n\tname ballman\n\troot BODY:1\n\tmaterial skin\n\t\t{\n\t\tKdColor 0.96 0.99 0.34 1\n\t\t}\n\t}\n";
    const QString cr2 = home + QStringLiteral("/scene/ballman.cr2");
    ASSERT_TRUE(KyTestHome::writeFile(cr2, figure));
    const QByteArray script =
        QStringLiteral("App.setupWizardComplete.connect(function () {\n"
                       KY_VIEW_AT_EYE_HEIGHT
                       "    App.getContentMgr().addPoserDirectory(%1);\n"
                       "    App.log(\"imported \" + App.getImportMgr().readFile(%2) + \" \" + App.getImportMgr().readFile(%3));\n"
                       "    App.log(\"lights \" + Scene.getNumLights() + \" style \" + view.shadeStyle);\n"
                       "    MainWindow.getPaneMgr().showPane(\"KyScreenTestPane\");\n"
                       "});\n")
            .arg(KyApp::scriptLiteral(poser), KyApp::scriptLiteral(sphere), KyApp::scriptLiteral(cr2))
            .toUtf8();
    QProcess program;
    // The OBJ import's options dialog is accepted; the scene is not saved at the end.
    const KyReportingRun run = runUntilReported(display, program, home, script, QStringLiteral("1\n1"));
    const QString& window = run.window;
    ASSERT_FALSE(window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    ASSERT_FALSE(run.report.isEmpty());
    const QString shot = QDir(QString::fromUtf8(KY_ARTIFACTS_DIR)).filePath(QStringLiteral("lit-view.png"));
    QDir().mkpath(QString::fromUtf8(KY_ARTIFACTS_DIR));
    QFile::remove(shot);
    const QImage screen = display.screenshot(shot);
    ASSERT_EQ(screen.size(), QSize(1280, 1024));
    const QString& text = run.report;
    const QRect view = readRects(text).value(QStringLiteral("view"));
    const QHash<QString, KyNodeOnScreen> nodes = readNodes(text);
    ASSERT_TRUE(nodes.contains(QStringLiteral("sphere"))) << text.toStdString();
    ASSERT_TRUE(nodes.contains(QStringLiteral("chest"))) << text.toStdString();
    ASSERT_TRUE(endWithCtrlQ(display, program, window));
    const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt"))));
    ASSERT_TRUE(lines.contains(QStringLiteral("imported 0 0"))) << lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(lines.contains(QStringLiteral("lights 0 style 8"))) << lines.join(QLatin1Char('\n')).toStdString();

    // The background, above the floor's horizon and away from the bars and the pane.
    const int background = brightness(screen.pixel(view.right() - 30, view.top() + 30));
    ASSERT_GT(background, 240) << "a white background";

    // From the sphere's middle out to its rim in four directions: the brightness falls, and the
    // rim is where the white behind it starts.
    const KyNodeOnScreen ball = nodes.value(QStringLiteral("sphere"));
    ASSERT_TRUE(view.contains(ball.span)) << ball.span.x() << "," << ball.span.y();
    ASSERT_GT(ball.span.width(), 40);
    const double middle = patchBrightness(screen, ball.centre);
    int differing = 0;
    int walked = 0;
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        QList<int> path;
        for (QPoint at = ball.centre; ball.span.contains(at); at += step) {
            const int b = brightness(screen.pixel(at));
            if (path.size() > 3 && b - path.last() >= 25)
                break;
            path << b;
        }
        ASSERT_GE(path.size(), 10) << step.x() << "," << step.y();
        const double rim = (path.at(path.size() - 1) + path.at(path.size() - 2) + path.at(path.size() - 3)) / 3.0;
        EXPECT_GT(middle - rim, 40.0) << "from " << middle << " to " << rim << " towards " << step.x() << "," << step.y();
        for (const int b : path)
            differing += std::abs(b - background) > 8;
        walked += int(path.size());
    }
    EXPECT_GT(differing * 2, walked) << differing << " of " << walked << " pixels of the sphere differ from the background";

    // The chest, across its middle half: the figure, not the background, in more than one shade of
    // its yellow.
    const KyNodeOnScreen chest = nodes.value(QStringLiteral("chest"));
    ASSERT_TRUE(view.contains(chest.span));
    QSet<QRgb> colours;
    int darkest = 255;
    int brightest = 0;
    for (int x = chest.centre.x() - chest.span.width() / 4; x <= chest.centre.x() + chest.span.width() / 4; ++x) {
        const QRgb pixel = screen.pixel(x, chest.centre.y()) & 0xFFFFFF;
        ASSERT_GT(std::abs(qBlue(pixel) - qBlue(screen.pixel(view.right() - 30, view.top() + 30))), 8) << "the figure at " << x;
        colours.insert(pixel);
        darkest = std::min(darkest, brightness(pixel));
        brightest = std::max(brightest, brightness(pixel));
    }
    EXPECT_GT(colours.size(), 1);
    EXPECT_GT(brightest - darkest, 15) << darkest << " to " << brightest;
}

TEST(KavStudioMainWindow, TheAboutScreenOpenedFromTheHelpMenuReadsAboutInItsBanner)
{
    KyOwnDisplay display(false);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("about"));
    QProcess program;
    program.setProcessEnvironment(display.environment());
    program.start(home + QStringLiteral("/KavStudio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString window = findMainWindow(display, program);
    ASSERT_FALSE(window.isEmpty());
    const auto aboutScreen = [&]() {
        for (const QString& id : processWindows(display, program.processId(), QString())) {
            const QString info = display.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
            if (info.contains(QStringLiteral("Width: 640")) && info.contains(QStringLiteral("Height: 480")))
                return info;
        }
        return QString();
    };
    // The splash screen has the same size; it is gone once the main window has shown a while.
    ASSERT_TRUE(waitUntil([&]() { return aboutScreen().isEmpty(); }, 20000));

    // Help, then its first item, by keys.
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+h")});
    QThread::msleep(500);
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
    QString info;
    ASSERT_TRUE(waitUntil([&]() { return !(info = aboutScreen()).isEmpty(); }, 20000));
    QThread::msleep(500);
    const QPoint corner = windowGeometry(info).topLeft();
    const QString shot = QDir(QString::fromUtf8(KY_ARTIFACTS_DIR)).filePath(QStringLiteral("about-screen.png"));
    QDir().mkpath(QString::fromUtf8(KY_ARTIFACTS_DIR));
    QFile::remove(shot);
    const QImage screen = display.screenshot(shot);
    ASSERT_EQ(screen.size(), QSize(1280, 1024));

    // The banner is the light block lettering at the bottom right of the picture: its box is five
    // letters of a 5 x 7 grid with a blank column between them.
    const QRect corner3(corner + QPoint(320, 400), QSize(320, 80));
    QRect ink;
    for (int y = corner3.top(); y <= corner3.bottom(); ++y)
        for (int x = corner3.left(); x <= corner3.right(); ++x)
            if (brightness(screen.pixel(x, y)) > 150)
                ink = ink.united(QRect(x, y, 1, 1));
    ASSERT_FALSE(ink.isNull());
    ASSERT_EQ(ink.width() % 29, 0) << ink.width();
    const int cell = ink.width() / 29;
    ASSERT_EQ(ink.height(), 7 * cell);
    // Read back cell by cell against the letters as drawn on a 5 x 7 grid.
    const char* const letters[5][7] = {
        {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
        {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},
        {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
        {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
        {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},
    };
    QString read;
    for (int k = 0; k < 5; ++k) {
        bool same = true;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                const QPoint at = ink.topLeft() + QPoint((6 * k + col) * cell + cell / 2, row * cell + cell / 2);
                same = same && (brightness(screen.pixel(at)) > 150) == (letters[k][row][col] == '#');
            }
        read += same ? QLatin1Char("ABOUT"[k]) : QLatin1Char(' ');
    }
    EXPECT_EQ(read.toStdString(), "ABOUT");

    // A click anywhere on it closes it.
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(corner.x() + 100),
                                             QString::number(corner.y() + 300), QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&]() { return aboutScreen().isEmpty(); }, 20000));
    ASSERT_TRUE(endWithCtrlQ(display, program, window));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(KavStudioMainWindow, ARenderToANewWindowComesToTheFrontUnderAWindowManager)
{
    KyOwnDisplay display(true);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("renderwindow"));
    // The software renderer with its tools, shaders and display drivers, as installed.
    for (const char* folder : {"bin", "displays", "shaders"}) {
        const QDir from(KyTestHome::buildHome() + QLatin1Char('/') + QLatin1String(folder));
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder));
        for (const QString& file : from.entryList(QDir::Files))
            ASSERT_TRUE(KyTestHome::copyFile(from.filePath(file), home + QLatin1Char('/') + QLatin1String(folder) +
                                                                      QLatin1Char('/') + file));
    }
    ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/plugins/kydelightrenderer.so"),
                                     home + QStringLiteral("/plugins/kydelightrenderer.so")));
    // A render of the empty scene to a new window: the picture is the view's green background.
    // Once the render has started the view turns blue, so that the screen tells the render window
    // from the main window behind it.
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/render.ks"),
                                      "App.setupWizardComplete.connect(function () {\n"
                                      "    var view = App.getInterface().getViewportMgr().getActiveViewport().get3DViewport();\n"
                                      "    view.setBackground(new Color(0x20, 0xC0, 0x40));\n"
                                      "    var options = App.getRenderMgr().getRenderOptions();\n"
                                      "    options.renderViewport = false;\n"
                                      "    options.isCurrentFrameRender = true;\n"
                                      "    options.renderType = 2;\n"
                                      "    options.renderImgToId = 1;\n"
                                      "    App.getRenderMgr().renderStarting.connect(function () {\n"
                                      "        view.setBackground(new Color(0x30, 0x40, 0xC0));\n"
                                      "    });\n"
                                      "    App.log('ready');\n"
                                      "});\n"));
    QProcess program;
    program.setProcessEnvironment(display.environment());
    program.start(home + QStringLiteral("/KavStudio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString window = findMainWindow(display, program);
    ASSERT_FALSE(window.isEmpty());
    const auto renderWindow = [&]() {
        return processWindows(display, program.processId(), QStringLiteral("^Render$")).value(0);
    };
    // Once the script has set the render up, the main window is the active one, as after the
    // user's last click on it, and has the keyboard; Ctrl+R renders.
    ASSERT_TRUE(waitUntil([&]() { return !logLinesWith(home, QStringLiteral("ready")).isEmpty(); }, 60000));
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+r")});
    // The render is over once its picture is saved and the renderer's progress, which closes
    // right after, is gone: the program shows no window but the main one and the render window.
    const QDir renders(home + QStringLiteral("/temp/render"));
    ASSERT_TRUE(waitUntil([&]() { return !renders.entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty(); }, 60000));
    QString render;
    QStringList shown;
    ASSERT_TRUE(waitUntil(
        [&]() {
            render = renderWindow();
            shown = processWindows(display, program.processId(), QStringLiteral("."));
            return !render.isEmpty() && shown.size() == 2 && shown.contains(window) && shown.contains(render);
        },
        30000))
        << shown.join(QLatin1Char(' ')).toStdString();

    // The window manager stacks it above the main window and gives it the focus.
    const auto stacking = [&]() {
        QList<qulonglong> ids;
        const QString list = display.tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
        for (auto it = hex.globalMatch(list); it.hasNext();)
            ids << it.next().captured(0).toULongLong(nullptr, 16);
        return ids;
    };
    const qulonglong mainId = window.toULongLong();
    const qulonglong renderId = render.toULongLong();
    QList<qulonglong> order;
    EXPECT_TRUE(waitUntil(
        [&]() {
            order = stacking();
            return order.contains(mainId) && order.indexOf(renderId) > order.indexOf(mainId);
        },
        10000))
        << "main " << order.indexOf(mainId) << ", render " << order.indexOf(renderId) << " from the bottom";
    QString active;
    EXPECT_TRUE(waitUntil(
        [&]() {
            active = display.tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
            return active == render;
        },
        10000))
        << active.toStdString() << " is active, not the render window " << render.toStdString();

    // On the screen, the middle of the render window shows the render, once it is drawn.
    const QString info = display.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), render});
    const QRect frame = windowGeometry(info);
    ASSERT_GT(frame.width(), 50) << info.toStdString();
    QImage screen;
    waitUntil(
        [&]() {
            screen = display.screenshot(home + QStringLiteral("/render-window.png"));
            return !screen.isNull() && near(QColor(screen.pixel(frame.center())), QColor(0x20, 0xC0, 0x40));
        },
        10000);
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(near(QColor(screen.pixel(frame.center())), QColor(0x20, 0xC0, 0x40)))
        << QColor(screen.pixel(frame.center())).name().toStdString();

    ASSERT_TRUE(endWithCtrlQ(display, program, window));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(KavStudioMainWindow, TheViewsCameraButtonComesBackAfterADoubleClick)
{
    KyOwnDisplay display(false);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("anchor"));
    QProcess program;
    const KyReportingRun run =
        runUntilReported(display, program, home, "MainWindow.getPaneMgr().showPane(\"KyScreenTestPane\");\n");
    const QString& window = run.window;
    ASSERT_FALSE(window.isEmpty());
    ASSERT_FALSE(run.report.isEmpty());
    const QHash<QString, QRect> rects = readRects(run.report);
    const QRect view = rects.value(QStringLiteral("view"));
    const QRect button = rects.value(QStringLiteral("anchor"));
    ASSERT_TRUE(view.contains(button)) << button.x() << "," << button.y();
    ASSERT_GE(button.width(), 12);
    QDir().mkpath(QString::fromUtf8(KY_ARTIFACTS_DIR));
    const QString folder = QString::fromUtf8(KY_ARTIFACTS_DIR);
    const QImage first = display.screenshot(folder + QStringLiteral("/camera-button.png"));
    ASSERT_FALSE(first.isNull());
    const QRgb background = first.pixel(view.center().x(), view.top() + 40) & 0xFFFFFF;
    // The pixels of a rectangle of the screen that are not the view's background.
    const auto drawn = [&](const QImage& shot, const QRect& r) {
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                count += !near(QColor(shot.pixel(x, y)), QColor(background));
        return count;
    };
    ASSERT_GT(drawn(first, button), button.width() * button.height() / 2) << "the button shows";
    const auto doubleClick = [&](const QPoint& at) {
        display.tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QThread::msleep(300);
        display.tool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                                 QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        // Away again, so that the pointer is not in the picture.
        display.tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(view.center().x()),
                                                 QString::number(view.bottom() - 20)});
        QThread::msleep(800);
    };

    // A double click makes it small, in the view's very corner, where it still shows.
    doubleClick(button.center());
    const QImage small = display.screenshot(folder + QStringLiteral("/camera-button-small.png"));
    ASSERT_FALSE(small.isNull());
    const QRect corner(view.topLeft(), QSize(12, 12));
    EXPECT_GT(drawn(small, corner), 40) << "something stands in the view's corner";
    EXPECT_LT(drawn(small, button.adjusted(12, 12, 0, 0)), drawn(first, button.adjusted(12, 12, 0, 0)))
        << "the full button is gone";

    // A double click there brings the button back as it was.
    doubleClick(view.topLeft() + QPoint(4, 4));
    const QImage back = display.screenshot(folder + QStringLiteral("/camera-button-back.png"));
    ASSERT_FALSE(back.isNull());
    int same = 0;
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            same += near(QColor(back.pixel(x, y)), QColor(first.pixel(x, y)));
    EXPECT_GE(same, button.width() * button.height() * 95 / 100) << same << " of " << button.width() * button.height();

    ASSERT_TRUE(endWithCtrlQ(display, program, window));
    EXPECT_EQ(program.exitCode(), 0);
}

namespace {

// The X ring's own red, drawn unlit (its edges blended with what lies behind).
bool isRingRed(QRgb c)
{
    return qRed(c) > 200 && qRed(c) - qGreen(c) > 110 && qRed(c) - qBlue(c) > 110;
}

// A point of the view's background: white, with nothing else within the distance.
QPoint emptyPoint(const QImage& screen, const QRect& inside, int distance)
{
    for (int y = inside.top() + distance; y < inside.bottom() - distance; y += 10)
        for (int x = inside.left() + distance; x < inside.right() - distance; x += 10) {
            bool clear = true;
            for (int dy = -distance; dy <= distance && clear; dy += 2)
                for (int dx = -distance; dx <= distance && clear; dx += 2)
                    clear = (screen.pixel(x + dx, y + dy) & 0xFFFFFF) == 0xFFFFFF;
            if (clear)
                return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

} // namespace

// The user's road in the view: a figure opened from the command line, looked at through a scene
// camera at a slant; a click on its chest selects the bone and one on the background nothing, the
// rotate tool's red X ring bends the chest (the head moves on the screen, and undo brings it
// back), and a Ctrl+Alt drag orbits the camera. Everything is read from the screen and driven with
// the real pointer and keys; the program's state comes from the lines a start-up script logs.
TEST(KavStudioMainWindow, AClickSelectsTheChestTheRingBendsItAndACtrlAltDragOrbits)
{
    KyOwnDisplay display(false);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("viewroad"));
    ASSERT_TRUE(addImporter(home));
    // Hip, chest and head, boxes of three colours one above the other; each bone bends about X.
    const QString poser = home + QStringLiteral("/poser");
    const QString cr2 = home + QStringLiteral("/scene/boxman.cr2");
    ASSERT_TRUE(KyBoxMan::write(poser, cr2));
    // Once the figure is in: a scene camera above and to the side, aimed at the chest; the rotate
    // tool; and a log line for every change of the primary selection and every undo step, with
    // the chest's Bend and where the camera stands.
    const QByteArray script =
        QStringLiteral(
            "App.getContentMgr().addPoserDirectory(%1);\n"
            "function findNode(name) {\n"
            "    for (var i = 0; i < Scene.getNumNodes(); ++i) {\n"
            "        var node = Scene.getNode(i);\n"
            "        if (node.objectName == name || node.getLabel() == name) return node;\n"
            "    }\n"
            "    return null;\n"
            "}\n"
            "var camera = null;\n"
            "function where() {\n"
            "    return camera.getXPosControl().getValue() + ' ' + camera.getYPosControl().getValue() + ' ' +\n"
            "           camera.getZPosControl().getValue();\n"
            "}\n"
            "App.getImportMgr().fileImported.connect(function () {\n"
            "    var mgr = App.getInterface().getViewportMgr();\n"
            "    var view = mgr.getActiveViewport().get3DViewport();\n"
            "    camera = view.getCamera();\n"
            "    camera.getXPosControl().setValue(110); camera.getYPosControl().setValue(185);\n"
            "    camera.getZPosControl().setValue(230);\n"
            "    var chest = findNode('chest');\n"
            "    chest.select(true);\n"
            "    view.aimCamera();\n"
            "    Scene.selectAllNodes(false);\n"
            "    for (var t = 0; t < mgr.getNumTools(); ++t)\n"
            "        if (mgr.getTool(t).objectName == 'Rotate') mgr.setActiveTool(t);\n"
            "    UndoStack.clearAll();\n"
            "    Scene.primarySelectionChanged.connect(function (node) {\n"
            "        App.log('primary ' + (node ? node.objectName : 'none'));\n"
            "    });\n"
            "    UndoStack.undoCaptionChanged.connect(function (caption) {\n"
            "        App.log('undo ' + caption + ' | ' + chest.getXRotControl().getLabel() + ' ' +\n"
            "                chest.getXRotControl().getValue() + ' | ' + where());\n"
            "    });\n"
            "    App.log('ready | ' + where() + ' | ' + camera.getLabel() + ' ' + camera.isViewCamera());\n"
            "});\n")
            .arg(KyApp::scriptLiteral(poser))
            .toUtf8();
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/road.ks"), script));
    QProcess program;
    // The changes are not saved at the end: "No" to the one question the closing asks.
    QProcessEnvironment environment = display.environment();
    environment.insert(QStringLiteral("KY_MESSAGE_ANSWERS"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(home + QStringLiteral("/KavStudio"), {cr2});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString window = findMainWindow(display, program);
    ASSERT_FALSE(window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    ASSERT_TRUE(waitUntil([&]() { return !logLinesWith(home, QStringLiteral("ready")).isEmpty(); }, 60000))
        << KyTestHome::readFile(home + QStringLiteral("/log.txt")).toStdString();
    const QStringList ready = logLinesWith(home, QStringLiteral("ready")).first().split(QStringLiteral(" | "));
    const QStringList startPos = ready.value(1).split(QLatin1Char(' '));
    ASSERT_EQ(startPos.size(), 3);

    const QString shots = QString::fromUtf8(KY_ARTIFACTS_DIR);
    QDir().mkpath(shots);
    const auto screen = [&](const char* name) { return display.screenshot(QDir(shots).filePath(QLatin1String(name))); };
    const QRect whole(0, 0, 1280, 1024);
    const auto xdo = [&](const QStringList& arguments) {
        bool ran = false;
        display.tool(QStringLiteral("xdotool"), arguments, &ran);
        return ran;
    };
    const auto pointer = [&]() {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("x:(-?\\d+) y:(-?\\d+)"))
                                                  .match(display.tool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")}));
        return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-1, -1);
    };
    // The pointer there once the server has moved it.
    const auto moveTo = [&](QPointF at) {
        return xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(qRound(at.x())), QString::number(qRound(at.y()))});
    };
    // The program's windows on the screen, its menus among them.
    const auto shownWindows = [&]() { return processWindows(display, program.processId(), QString()).size(); };

    // The chest, found by its colour on the screen, once the view shows it.
    QImage shot;
    QList<QPoint> chest;
    ASSERT_TRUE(waitUntil(
        [&]() {
            shot = screen("road-start.png");
            chest = screenPixels(shot, whole, isChest);
            return chest.size() > 200;
        },
        30000))
        << chest.size();
    const QPointF onChest = centroid(chest);
    ASSERT_TRUE(moveTo(onChest));
    ASSERT_TRUE(xdo({QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([&]() { return logLinesWith(home, QStringLiteral("primary")).contains(QStringLiteral("primary chest")); }, 20000))
        << logLinesWith(home, QStringLiteral("primary")).join(QLatin1Char(',')).toStdString();

    // The background, well away from the figure: nothing.
    const QList<QPoint> head = screenPixels(shot, whole, isHead);
    ASSERT_GT(head.size(), 50);
    // Above the figure, clear of it and of the view's bars.
    const QPointF empty = emptyPoint(shot, QRect(QPoint(int(onChest.x()) - 200, int(onChest.y()) - 250), QSize(400, 150)), 30);
    ASSERT_TRUE(whole.contains(empty.toPoint()));
    ASSERT_TRUE(moveTo(empty));
    ASSERT_TRUE(xdo({QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([&]() { return logLinesWith(home, QStringLiteral("primary")).endsWith(QStringLiteral("primary none")); }, 20000));
    ASSERT_TRUE(moveTo(onChest));
    ASSERT_TRUE(xdo({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&]() { return logLinesWith(home, QStringLiteral("primary")).endsWith(QStringLiteral("primary chest")); }, 20000));

    // The rotate tool's X ring, red on the screen; pressed where it runs clear of the others and
    // dragged along it.
    QList<QPoint> ring;
    ASSERT_TRUE(waitUntil(
        [&]() {
            shot = screen("road-ring.png");
            ring = screenPixels(shot, whole, isRingRed);
            return ring.size() > 40;
        },
        20000))
        << ring.size();
    const QPointF headBefore = centroid(screenPixels(shot, whole, isHead));
    // The ring point farthest from the others' crossings: the one with the straightest run of red
    // about it, taken where the ring's neighbours lie on one line.
    QPoint grip(-1, -1);
    QPointF along;
    double best = -1;
    for (const QPoint& p : ring) {
        double sxx = 0, syy = 0, sxy = 0;
        int n = 0;
        for (const QPoint& q : ring) {
            const QPoint d = q - p;
            if (d.x() * d.x() + d.y() * d.y() > 64)
                continue;
            sxx += d.x() * d.x();
            syy += d.y() * d.y();
            sxy += d.x() * d.y();
            ++n;
        }
        if (n < 8)
            continue;
        // The larger eigenvalue's share: 1 for a straight line.
        const double trace = sxx + syy, det = sxx * syy - sxy * sxy;
        const double big = trace / 2 + std::sqrt(std::max(0.0, trace * trace / 4 - det));
        const double straight = trace > 0 ? big / trace : 0;
        if (straight > best) {
            best = straight;
            grip = p;
            const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
            along = QPointF(std::cos(angle), std::sin(angle));
        }
    }
    ASSERT_NE(grip, QPoint(-1, -1));
    ASSERT_TRUE(moveTo(grip));
    ASSERT_TRUE(xdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // Not waited for while the button is held: a drag may put the pointer back.
    for (int step = 1; step <= 6; ++step) {
        const QPoint at = (QPointF(grip) + along * (6.0 * step)).toPoint();
        ASSERT_TRUE(xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
    }
    ASSERT_TRUE(xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&]() { return !logLinesWith(home, QStringLiteral("undo Rotate")).isEmpty(); }, 20000))
        << KyTestHome::readFile(home + QStringLiteral("/log.txt")).toStdString();
    const QStringList rotated = logLinesWith(home, QStringLiteral("undo ")).last().split(QStringLiteral(" | "));
    EXPECT_EQ(rotated.value(0), QStringLiteral("undo Rotate"));
    ASSERT_TRUE(rotated.value(1).startsWith(QStringLiteral("Bend ")));
    const double bend = rotated.value(1).mid(5).toDouble();
    EXPECT_GT(std::abs(bend), 1.0) << rotated.value(1).toStdString();
    EXPECT_EQ(logLinesWith(home, QStringLiteral("undo ")).size(), 1) << "one undo step";
    QPointF headAfter;
    EXPECT_TRUE(waitUntil(
        [&]() {
            headAfter = centroid(screenPixels(screen("road-bent.png"), whole, isHead));
            return std::hypot(headAfter.x() - headBefore.x(), headAfter.y() - headBefore.y()) > 4.0;
        },
        20000))
        << headAfter.x() << "," << headAfter.y() << " from " << headBefore.x() << "," << headBefore.y();

    // Edit > Undo, from the keyboard, puts the head back.
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    const qsizetype closed = shownWindows();
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("alt+e")}));
    ASSERT_TRUE(waitUntil([&]() { return shownWindows() > closed; }, 20000)) << "the Edit menu did not open";
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("u")}));
    ASSERT_TRUE(waitUntil([&]() { return logLinesWith(home, QStringLiteral("undo ")).size() >= 2; }, 20000));
    EXPECT_TRUE(logLinesWith(home, QStringLiteral("undo ")).last().contains(QStringLiteral("| Bend 0 |")))
        << logLinesWith(home, QStringLiteral("undo ")).last().toStdString();
    QPointF headBack;
    EXPECT_TRUE(waitUntil(
        [&]() {
            headBack = centroid(screenPixels(screen("road-undone.png"), whole, isHead));
            return std::hypot(headBack.x() - headBefore.x(), headBack.y() - headBefore.y()) < 1.0;
        },
        20000))
        << headBack.x() << "," << headBack.y() << " against " << headBefore.x() << "," << headBefore.y();

    // A Ctrl+Alt drag of 100 pixels orbits the camera by 0.2 radians about the chest it aims at,
    // one undo step, and the pointer comes back where it was pressed.
    const QPoint press = (onChest + QPointF(0, 150)).toPoint();
    const int before = int(logLinesWith(home, QStringLiteral("undo ")).size());
    ASSERT_TRUE(moveTo(press));
    ASSERT_TRUE(xdo({QStringLiteral("keydown"), QStringLiteral("ctrl+alt")}));
    ASSERT_TRUE(xdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // The view takes the press by holding the pointer at the window's middle; a move made before
    // that would be taken from the wrong place. Each move it takes puts the pointer back there.
    QPoint anchor;
    ASSERT_TRUE(waitUntil([&]() { return (anchor = pointer()) != press; }, 10000)) << "the press was not taken";
    ASSERT_TRUE(xdo({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("100"), QStringLiteral("0")}));
    ASSERT_TRUE(waitUntil([&]() { return pointer() == anchor; }, 10000)) << "the move was not taken";
    ASSERT_TRUE(xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(xdo({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")}));
    ASSERT_TRUE(waitUntil([&]() { return logLinesWith(home, QStringLiteral("undo ")).size() > before; }, 20000));
    const QStringList orbit = logLinesWith(home, QStringLiteral("undo ")).last().split(QStringLiteral(" | "));
    EXPECT_EQ(orbit.value(0), QStringLiteral("undo Orbit Camera"));
    EXPECT_EQ(logLinesWith(home, QStringLiteral("undo ")).size(), before + 1);
    const QStringList endPos = orbit.value(2).split(QLatin1Char(' '));
    ASSERT_EQ(endPos.size(), 3);
    // About the upright through the chest's middle, where the camera aims.
    const double ax = startPos.at(0).toDouble(), az = startPos.at(2).toDouble();
    const double bx = endPos.at(0).toDouble(), bz = endPos.at(2).toDouble();
    const double turn = std::abs(std::remainder(std::atan2(bx, bz) - std::atan2(ax, az), 2 * M_PI));
    EXPECT_NEAR(turn, 0.2, 0.01) << orbit.value(2).toStdString();
    EXPECT_NEAR(endPos.at(1).toDouble(), startPos.at(1).toDouble(), 0.5);
    EXPECT_TRUE(waitUntil([&]() { return pointer() == press; }, 10000)) << pointer().x() << "," << pointer().y();

    ASSERT_TRUE(endWithCtrlQ(display, program, window));
}

// Renaming in the Scene pane with the real pointer and keys, the message boxes shown for real: a
// click selects a row and a second click on it opens its editor. Return on the unchanged label
// shows no "Error" window and changes nothing; a free label is taken; another node's label
// brings the window up and leaves the label, and once it is dismissed the row opens its editor
// again. The labels' changes come from the log of a start-up script.
TEST(KavStudioMainWindow, RenamingARowOfTheScenePaneWarnsOnlyOfATakenLabel)
{
    KyOwnDisplay display(false);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("scenerename"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_SCREEN_TEST_PLUGIN), home + QStringLiteral("/plugins/screentest.so")));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/rename.ks"),
                                      "function add(label) {\n"
                                      "    var node = new KyNode();\n"
                                      "    node.setLabel(label);\n"
                                      "    Scene.addNode(node);\n"
                                      "    node.labelChanged.connect(function (now) { App.log('label ' + label + ' ' + now); });\n"
                                      "}\n"
                                      "add('Alpha');\n"
                                      "add('Beta');\n"
                                      "MainWindow.getPaneMgr().showPane('KyScreenTestPane');\n"
                                      "MainWindow.getPaneMgr().findPane('KyScreenTestPane').watch();\n"
                                      "MainWindow.getPaneMgr().showPane('KyHierarchyPane');\n"));
    QProcess program;
    QProcessEnvironment environment = display.environment();
    environment.remove(QStringLiteral("KY_MESSAGE_ANSWERS"));
    program.setProcessEnvironment(environment);
    program.start(home + QStringLiteral("/KavStudio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString window = findMainWindow(display, program);
    ASSERT_FALSE(window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    const QString reportFile = home + QStringLiteral("/temp/screen.txt");
    ASSERT_TRUE(waitUntil([&]() { return KyTestHome::readFile(reportFile).endsWith("done\n"); }, 60000));
    const QHash<QString, QRect> rects = readRects(QString::fromUtf8(KyTestHome::readFile(reportFile)));
    ASSERT_TRUE(rects.contains(QStringLiteral("row:Alpha"))) << KyTestHome::readFile(reportFile).toStdString();
    ASSERT_TRUE(rects.contains(QStringLiteral("row:Beta")));
    const QPoint alpha = rects.value(QStringLiteral("row:Alpha")).center();
    // Below the last row, in the list's empty space.
    int lastRow = 0;
    for (auto it = rects.cbegin(); it != rects.cend(); ++it)
        if (it.key().startsWith(QLatin1String("row:")))
            lastRow = std::max(lastRow, it.value().bottom());
    const QPoint empty(alpha.x(), lastRow + 60);

    const auto xdo = [&](const QStringList& arguments) {
        bool ran = false;
        display.tool(QStringLiteral("xdotool"), arguments, &ran);
        return ran;
    };
    const auto errorWindows = [&]() {
        return display.tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--name"), QStringLiteral("^Error$")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const auto labelLines = [&]() { return logLinesWith(home, QStringLiteral("label ")); };
    // The plug-in's live report, each newer than the one before.
    int seq = 0;
    QString live;
    const auto waitLive = [&](const std::function<bool()>& done) {
        return waitUntil(
            [&]() {
                live = KyScreenReport::newerLive(home + QStringLiteral("/temp/live.txt"), seq);
                return done();
            },
            10000);
    };
    // The row's editor has the keyboard.
    const auto editing = [&]() {
        const KyScreenReport::KyLiveItem focus = KyScreenReport::kyLiveItem(live, QStringLiteral("focus"), QStringLiteral(".*LineEdit"));
        return focus.found && focus.rect.top() <= alpha.y() && alpha.y() <= focus.rect.bottom();
    };
    ASSERT_TRUE(waitLive([&]() { return !KyScreenReport::kyLiveValue(live, QStringLiteral("doubleclick")).isEmpty(); }));
    // Clicks apart by more than the program's double-click time, and no more than needed.
    const int apart = KyScreenReport::kyLiveValue(live, QStringLiteral("doubleclick")).toInt() + 100;
    // A click on no row, which leaves nothing selected, a click on Alpha's row, a second one apart
    // from it by more than a double click, and the text typed over the label in the editor that
    // opens, then Return.
    const auto renameAlpha = [&](const QString& text) {
        return xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(empty.x()), QString::number(empty.y())}) &&
               xdo({QStringLiteral("click"), QStringLiteral("1")}) &&
               xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(alpha.x()), QString::number(alpha.y())}) &&
               xdo({QStringLiteral("click"), QStringLiteral("1")}) && (QThread::msleep(apart), true) &&
               xdo({QStringLiteral("click"), QStringLiteral("1")}) && waitLive(editing) &&
               xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")}) &&
               xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}) &&
               xdo({QStringLiteral("key"), QStringLiteral("Return")});
    };

    // The unchanged label confirmed: no window comes up, and the label stays. The box would come
    // up while the editor commits, so a report that sees the editor gone would show it; the short
    // look for its window after that is only for a box the report cannot see.
    ASSERT_TRUE(renameAlpha(QStringLiteral("Alpha")));
    ASSERT_TRUE(waitLive([&]() { return !editing(); }));
    EXPECT_FALSE(KyScreenReport::kyLiveItem(live, QStringLiteral("modal"), QStringLiteral(".*")).found) << live.toStdString();
    EXPECT_FALSE(waitUntil([&]() { return !errorWindows().isEmpty(); }, 500)) << "an Error window for the unchanged label";
    EXPECT_TRUE(labelLines().isEmpty()) << labelLines().join(QLatin1Char(',')).toStdString();

    // A free label goes through, so the road is open.
    ASSERT_TRUE(renameAlpha(QStringLiteral("Gamma")));
    EXPECT_TRUE(waitUntil([&]() { return !labelLines().isEmpty(); }, 10000));
    EXPECT_EQ(labelLines(), QStringList{QStringLiteral("label Alpha Gamma")});
    EXPECT_TRUE(errorWindows().isEmpty());

    // Beta's label on the same row: the "Error" window, and the label stays Gamma.
    ASSERT_TRUE(renameAlpha(QStringLiteral("Beta")));
    QStringList boxes;
    EXPECT_TRUE(waitUntil([&]() { return !(boxes = errorWindows()).isEmpty(); }, 10000));
    EXPECT_EQ(labelLines(), QStringList{QStringLiteral("label Alpha Gamma")});
    if (!boxes.isEmpty()) {
        // Return goes to the focused box through the server's own keyboard, pressed and let go as
        // a person's would be. Aimed at the box window instead, the key went down through the
        // server but, the box being gone by then, came up only as an event sent to that window:
        // the server kept Return held down and repeated it into every later editor, which closed
        // at once on the unchanged label.
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), boxes.first()});
        xdo({QStringLiteral("key"), QStringLiteral("Return")});
        EXPECT_TRUE(waitUntil([&]() { return errorWindows().isEmpty(); }, 10000));
    }
    EXPECT_EQ(labelLines(), QStringList{QStringLiteral("label Alpha Gamma")});

    // With the window gone, the same clicks open the row's editor again, and a free label
    // typed into it is taken.
    ASSERT_TRUE(renameAlpha(QStringLiteral("Delta")));
    EXPECT_TRUE(waitUntil([&]() { return labelLines().size() > 1; }, 10000)) << "no editor after the Error window";
    EXPECT_EQ(labelLines(), (QStringList{QStringLiteral("label Alpha Gamma"), QStringLiteral("label Alpha Delta")}))
        << labelLines().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(errorWindows().isEmpty());

    // The run is thrown away: its closing would ask about the changed scene.
    program.kill();
    program.waitForFinished(10000);
}

namespace {

// The eight screen points of a node's world box from the plug-in's report ("corners" lines).
QList<QPoint> readCorners(const QString& text, const QString& node)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() != 18 || parts.at(0) != QLatin1String("corners") || parts.at(1) != node)
            continue;
        QList<QPoint> corners;
        for (int i = 0; i < 8; ++i)
            corners << QPoint(parts.at(2 + 2 * i).toInt(), parts.at(3 + 2 * i).toInt());
        return corners;
    }
    return {};
}

// How far a point lies from the nearest of a box's twelve edges on the screen.
double distanceToBoxEdges(const QList<QPoint>& corners, const QPointF& p)
{
    double nearest = 1e9;
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (i & bit)
                continue;
            const QPointF a = corners.at(i), b = corners.at(i | bit);
            const QPointF ab = b - a;
            const double length = QPointF::dotProduct(ab, ab);
            const double t = length > 0.0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0.0;
            const QPointF d = p - (a + t * ab);
            nearest = std::min(nearest, std::hypot(d.x(), d.y()));
        }
    }
    return nearest;
}

// Screenshots until the area given shows something other than it did in the last one, and then
// until two in a row agree: the view has drawn what a key asked for.
QImage screenshotAfterChange(const KyOwnDisplay& display, const QString& file, const QImage& before, const QRect& area)
{
    const auto differs = [&](const QImage& a, const QImage& b) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return true;
        return false;
    };
    QImage shot;
    waitUntil(
        [&]() {
            shot = display.screenshot(file);
            return !shot.isNull() && shot.size() == before.size() && differs(shot, before);
        },
        20000);
    QImage again = shot;
    waitUntil(
        [&]() {
            QThread::msleep(300);
            shot = again;
            again = display.screenshot(file);
            return !again.isNull() && !differs(again, shot);
        },
        10000);
    return again;
}

} // namespace

TEST(KavStudioMainWindow, DrawStyleKeysRedrawTheSelectedPropAndNothingElse)
{
    KyOwnDisplay display(false);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("drawstyles"));
    ASSERT_TRUE(addImporter(home));
    // A white sphere on the left, at the camera's height, 3.6 m in front of it; the view draws it on
    // a plain dark ground with neither floor nor axes, so that the prop is all it draws.
    const QString sphere = home + QStringLiteral("/scene/ball.obj");
    ASSERT_TRUE(KyTestHome::writeFile(sphere, objSphere(-50, 105, 0, 40, 1)));
    const QByteArray script =
        QStringLiteral("App.setupWizardComplete.connect(function () {\n"
                       KY_VIEW_AT_EYE_HEIGHT
                       "    view.floorStyle = 0;\n"
                       "    view.axesOn = false;\n"
                       "    view.background = '#203050';\n"
                       "    App.log('imported ' + App.getImportMgr().readFile(%1));\n"
                       "    for (var i = 0; i < Scene.getNumNodes(); ++i)\n"
                       "        if (Scene.getNode(i).objectName == 'ball') Scene.getNode(i).select(true);\n"
                       "    App.log('selected ' + Scene.getPrimarySelection().objectName + ' style ' + view.shadeStyle);\n"
                       "    view.drawStyleChanged.connect(function () { App.log('style ' + view.shadeStyle); });\n"
                       "    MainWindow.getPaneMgr().showPane(\"KyScreenTestPane\");\n"
                       "});\n")
            .arg(KyApp::scriptLiteral(sphere))
            .toUtf8();
    QProcess program;
    // The OBJ import's options dialog is accepted; the scene is not saved at the end.
    const KyReportingRun run = runUntilReported(display, program, home, script, QStringLiteral("1\n1"));
    const QString& window = run.window;
    ASSERT_FALSE(window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    ASSERT_FALSE(run.report.isEmpty());
    const QRect view = readRects(run.report).value(QStringLiteral("view"));
    const QRect pane = readRects(run.report).value(QStringLiteral("pane"));
    const QRect group = pane.adjusted(-8, -60, 8, 8);
    const KyNodeOnScreen ball = readNodes(run.report).value(QStringLiteral("ball"));
    const QList<QPoint> corners = readCorners(run.report, QStringLiteral("ball"));
    ASSERT_EQ(corners.size(), 8) << run.report.toStdString();
    ASSERT_GT(ball.span.width(), 40);
    ASSERT_TRUE(view.contains(ball.span.adjusted(-10, -10, 10, 10))) << run.report.toStdString();
    ASSERT_FALSE(group.intersects(ball.span.adjusted(-10, -10, 10, 10))) << run.report.toStdString();
    // The sphere's disc: the points well inside the circle its box's front face holds.
    const double radius = std::min(ball.span.width(), ball.span.height()) / 2.0;
    const auto inDisc = [&](const QPoint& at) {
        return std::hypot(at.x() - ball.centre.x(), at.y() - ball.centre.y()) < radius * 0.6;
    };

    const QString folder = QString::fromUtf8(KY_ARTIFACTS_DIR);
    QDir().mkpath(folder);
    const QImage first = display.screenshot(home + QStringLiteral("/first.png"));
    ASSERT_EQ(first.size(), QSize(1280, 1024));
    // The keys go to the viewport: the pointer rests on it, away from the prop, without a click
    // that would change the selection.
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(ball.span.right() + 40),
                                             QString::number(ball.span.bottom() + 20)});
    QThread::msleep(300);
    const auto press = [&](const char* key, const QImage& before, const char* file) {
        display.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(key)});
        return screenshotAfterChange(display, QDir(folder).filePath(QLatin1String(file)), before, ball.span);
    };
    const QImage wire = press("ctrl+3", first, "drawstyle-wireframe.png");
    const QImage smooth = press("ctrl+7", wire, "drawstyle-smooth.png");
    const QImage box = press("ctrl+1", smooth, "drawstyle-wirebox.png");
    ASSERT_EQ(box.size(), QSize(1280, 1024));

    // Wire-frame against smooth shaded: most of the disc differs, and the view outside the prop's
    // box (and the pane's group) is the same picture.
    int discPoints = 0;
    int discDiffering = 0;
    int outside = 0;
    int outsideSame = 0;
    const QRect around = ball.span.adjusted(-4, -4, 4, 4);
    for (int y = view.top(); y <= view.bottom(); ++y) {
        for (int x = view.left(); x <= view.right(); ++x) {
            const QPoint at(x, y);
            if (group.contains(at))
                continue;
            const bool same = near(QColor(wire.pixel(at)), QColor(smooth.pixel(at)));
            if (inDisc(at)) {
                ++discPoints;
                discDiffering += !same;
            } else if (!around.contains(at)) {
                ++outside;
                outsideSame += same;
            }
        }
    }
    ASSERT_GT(discPoints, 100);
    EXPECT_GT(discDiffering * 100.0 / discPoints, 60.0) << discDiffering << " of " << discPoints;
    ASSERT_GT(outside, view.width() * view.height() / 2);
    EXPECT_GE(outsideSame * 100.0 / outside, 99.9) << outsideSame << " of " << outside;

    // The wire bounding box: where the prop was, the ground shows, but for the box's edges.
    const QColor ground(box.pixel(view.right() - 30, view.top() + 30));
    EXPECT_TRUE(near(ground, QColor(0x20, 0x30, 0x50))) << ground.name().toStdString();
    int inside = 0;
    int insideGround = 0;
    int onEdges = 0;
    int edgesDrawn = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            const QPoint at(x, y);
            const double edge = distanceToBoxEdges(corners, at);
            if (edge > 4.0) {
                ++inside;
                insideGround += near(QColor(box.pixel(at)), ground);
            } else if (edge < 0.5) {
                ++onEdges;
                // A line a pixel wide may fall beside the exact one.
                bool drawn = false;
                for (int dy = -1; dy <= 1 && !drawn; ++dy)
                    for (int dx = -1; dx <= 1 && !drawn; ++dx)
                        drawn = !near(QColor(box.pixel(at + QPoint(dx, dy))), ground);
                edgesDrawn += drawn;
            }
        }
    }
    ASSERT_GT(inside, 100);
    EXPECT_GE(insideGround * 100.0 / inside, 99.5) << insideGround << " of " << inside;
    ASSERT_GT(onEdges, 50);
    EXPECT_GE(edgesDrawn * 100.0 / onEdges, 90.0) << edgesDrawn << " of " << onEdges;

    ASSERT_TRUE(endWithCtrlQ(display, program, window));
    const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt"))));
    ASSERT_TRUE(lines.contains(QStringLiteral("imported 0"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("selected ball style 8"))) << lines.join(QLatin1Char('\n')).toStdString();
    // Each key set its style once.
    QStringList styles;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("style ")))
            styles << line;
    EXPECT_EQ(styles, (QStringList{QStringLiteral("style 2"), QStringLiteral("style 6"), QStringLiteral("style 0")}));
}

TEST(KavStudioMainWindow, HelpKeysHandTheDocumentsOrTheOnlineHelpToTheDesktop)
{
    KyOwnDisplay display(false);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("helpkeys"));
    const QString index = home + QStringLiteral("/docs/index.html");
    ASSERT_TRUE(KyTestHome::writeFile(index, "<html><body>Help</body></html>\n"));
    // The desktop's opener is the stub, first on the path; it writes down what it is handed.
    const QString opener = home + QStringLiteral("/bin/xdg-open");
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(kySourcePath("tests/interface/fixtures/xdg-open")), opener));
    ASSERT_TRUE(QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString opened = home + QStringLiteral("/opened.txt");
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/sites.ks"),
                                      "App.starting.connect(function() {\n"
                                      "    App.getAppSettingsMgr().setStringValue(\"DocumentationSite\", \"https://docs.example.test\");\n"
                                      "    App.getAppSettingsMgr().setStringValue(\"WebSite\", \"https://www.example.test\");\n"
                                      "});\n"));
    QProcessEnvironment environment = display.environment();
    environment.insert(QStringLiteral("PATH"), home + QStringLiteral("/bin:") + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("KY_OPENED_FILE"), opened);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(home + QStringLiteral("/KavStudio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString window = findMainWindow(display, program);
    ASSERT_FALSE(window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    display.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QThread::msleep(300);

    const QString online = QStringLiteral("https://docs.example.test/studio/");
    const QString local = QUrl::fromLocalFile(index).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(local.startsWith(QLatin1String("file://")));
    const struct
    {
        const char* key;
        bool withIndex;
        QString address;
    } steps[] = {
        {"F1", true, local},
        {"ctrl+F1", true, online},
        {"F1", false, online},
    };
    QStringList expected;
    QStringList lines;
    for (const auto& step : steps) {
        if (!step.withIndex)
            QFile::remove(index);
        display.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(step.key)});
        expected << step.address;
        waitUntil(
            [&]() {
                lines = QString::fromUtf8(KyTestHome::readFile(opened)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                return lines.size() >= expected.size();
            },
            20000);
        EXPECT_EQ(lines, expected) << step.key;
    }

    ASSERT_TRUE(endWithCtrlQ(display, program, window));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(KyTestHome::readFile(opened)).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
}

// The time pane in the advanced view, its fields typed into with the real pointer and keys: a
// "TotalFrames" that does not fit the scene's times is refused and 100 is taken, as one range
// change and one undo step; an "FPS" of 5000 is refused between 24 and 25, and the scene never
// warns of a time step of 0. The changes come from the log of a start-up script.
TEST(KavStudioMainWindow, TheTimePanesFieldsTakeTypedEntriesAndRefuseTheOnesThatDoNotFit)
{
    KyOwnDisplay display(false);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("timefields"));
    QProcess program;
    const KyReportingRun run = runUntilReported(
        display, program, home,
        "MainWindow.getPaneMgr().showPane('KyScreenTestPane');\n"
        "MainWindow.getPaneMgr().showPane('KyTimePane');\n"
        "MainWindow.getPaneMgr().findPane('KyTimePane').setAdvancedView(true);\n"
        "Scene.animRangeChanged.connect(function () {\n"
        "    var range = Scene.getAnimRange();\n"
        "    App.log('anim ' + range.start + ' ' + range.end);\n"
        "});\n"
        "Scene.timeStepChanged.connect(function (step) { App.log('timestep ' + step); });\n"
        "UndoStack.clearAll();\n"
        "UndoStack.undoCaptionChanged.connect(function (caption) {\n"
        "    App.log('steps ' + UndoStack.getNumUndoItems() + ' ' + caption);\n"
        "});\n"
        "App.log('anim at ' + Scene.getAnimRange().start + ' ' + Scene.getAnimRange().end + ' step ' + Scene.getTimeStep());\n",
        // No to saving the changed scene when the program quits.
        QStringLiteral("1"));
    ASSERT_FALSE(run.window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    const QHash<QString, QRect> rects = readRects(run.report);
    ASSERT_TRUE(rects.contains(QStringLiteral("field:TotalFrames"))) << run.report.toStdString();
    ASSERT_TRUE(rects.contains(QStringLiteral("field:FPS"))) << run.report.toStdString();
    ASSERT_EQ(logLinesWith(home, QStringLiteral("anim at ")), QStringList{QStringLiteral("anim at 0 4800 step 160")});

    const auto xdo = [&](const QStringList& arguments) {
        bool ran = false;
        display.tool(QStringLiteral("xdotool"), arguments, &ran);
        return ran;
    };
    // A click into the field, its text selected and typed over, each entry confirmed with Return;
    // the program takes the keys in the order sent.
    const auto enter = [&](const QString& field, const QStringList& entries) {
        const QPoint at = rects.value(QStringLiteral("field:") + field).center();
        bool ran = xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())}) &&
                   xdo({QStringLiteral("click"), QStringLiteral("1")});
        for (const QString& entry : entries) {
            ran = ran && xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")}) &&
                  xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), entry}) &&
                  xdo({QStringLiteral("key"), QStringLiteral("Return")});
        }
        return ran;
    };

    ASSERT_TRUE(enter(QStringLiteral("TotalFrames"), {QStringLiteral("2147483647"), QStringLiteral("100")}));
    ASSERT_TRUE(waitUntil([&]() { return !logLinesWith(home, QStringLiteral("anim 0 ")).isEmpty(); }, 20000))
        << KyTestHome::readFile(home + QStringLiteral("/log.txt")).toStdString();
    // A short look for lines that should not follow: a step or range the refused entry made late.
    QThread::msleep(500);
    const QStringList afterTotal = logLinesWith(home, QStringLiteral("steps "));
    ASSERT_TRUE(enter(QStringLiteral("FPS"), {QStringLiteral("24"), QStringLiteral("5000"), QStringLiteral("25")}));
    ASSERT_TRUE(waitUntil([&]() { return logLinesWith(home, QStringLiteral("timestep ")).size() >= 2; }, 20000))
        << KyTestHome::readFile(home + QStringLiteral("/log.txt")).toStdString();
    // The same short look: no step or rate follows the last entry.
    QThread::msleep(500);

    EXPECT_EQ(logLinesWith(home, QStringLiteral("anim ")),
              (QStringList{QStringLiteral("anim at 0 4800 step 160"), QStringLiteral("anim 0 15840")}));
    // One step for the total, none for the refused entries, one for each rate taken.
    ASSERT_FALSE(afterTotal.isEmpty());
    EXPECT_EQ(afterTotal.last(), QStringLiteral("steps 1 Total Frames Change"));
    ASSERT_FALSE(logLinesWith(home, QStringLiteral("steps ")).isEmpty());
    EXPECT_EQ(logLinesWith(home, QStringLiteral("steps ")).last(), QStringLiteral("steps 3 FPS Change"));
    EXPECT_EQ(logLinesWith(home, QStringLiteral("timestep ")),
              (QStringList{QStringLiteral("timestep 200"), QStringLiteral("timestep 192")}));
    EXPECT_FALSE(KyTestHome::readFile(home + QStringLiteral("/log.txt")).contains("Invalid time step"));

    ASSERT_TRUE(endWithCtrlQ(display, program, run.window));
}

namespace {

// Starts KavStudio from a fresh home of that name with the RunOnce script made for that home,
// waits for a log line with the text, lets check read the home's log, and ends the program.
void kyCameraRunOnce(const QString& name, const std::function<QByteArray(const QString&)>& script,
                     const QString& until, const std::function<void(const QString&)>& check)
{
    KyOwnDisplay display(false);
    ASSERT_FALSE(display.display().isEmpty());
    const QString home = KyTestHome::makeProgramHome(name);
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/camera.ks"), script(home)));
    QProcess program;
    program.setProcessEnvironment(display.environment());
    program.start(home + QStringLiteral("/KavStudio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString window = findMainWindow(display, program);
    ASSERT_FALSE(window.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    ASSERT_TRUE(waitUntil([&]() { return !logLinesWith(home, until).isEmpty(); }, 60000));
    check(home);
    EXPECT_TRUE(endWithCtrlQ(display, program, window));
}

} // namespace

TEST(KavStudioMainWindow, TheCameraPaneShownByThePaneManagerAnnouncesItAndItsActionIsChecked)
{
    kyCameraRunOnce(
        QStringLiteral("camerapane"),
        [](const QString&) {
            return QByteArray("var panes = MainWindow.getPaneMgr();\n"
                              "var pane = panes.findPane('KyCameraPane');\n"
                              "var action = MainWindow.getActionMgr().findAction('KyViewPaneAction');\n"
                              "pane.visibilityChanged.connect(function (on) { App.log('camera pane visible ' + on); });\n"
                              "panes.hidePane('KyCameraPane');\n"
                              "App.log('camera pane hidden, checked ' + action.checked);\n"
                              "panes.showPane('KyCameraPane');\n"
                              "App.log('camera pane shown, checked ' + action.checked);\n");
        },
        QStringLiteral("camera pane shown"),
        [](const QString& home) {
            EXPECT_EQ(logLinesWith(home, QStringLiteral("camera pane hidden")),
                      QStringList{QStringLiteral("camera pane hidden, checked false")});
            EXPECT_EQ(logLinesWith(home, QStringLiteral("camera pane shown")),
                      QStringList{QStringLiteral("camera pane shown, checked true")});
            const QStringList announced = logLinesWith(home, QStringLiteral("camera pane visible"));
            ASSERT_FALSE(announced.isEmpty());
            EXPECT_EQ(announced.last(), QStringLiteral("camera pane visible true"));
        });
}

// A layout restore shows the camera pane without going through its pane action; the action's
// check mark follows all the same.
TEST(KavStudioMainWindow, TheCameraPaneShownByALayoutRestoreChecksItsAction)
{
    kyCameraRunOnce(
        QStringLiteral("camerarestore"),
        [](const QString& home) {
            const QString layout = home + QStringLiteral("/layouts-test/CameraShown.ksx");
            EXPECT_TRUE(KyTestHome::writeFile(layout, kyCameraShownLayout()));
            return "var panes = MainWindow.getPaneMgr();\n"
                   "var pane = panes.findPane('KyCameraPane');\n"
                   "var action = MainWindow.getActionMgr().findAction('KyViewPaneAction');\n"
                   "panes.hidePane('KyCameraPane');\n"
                   "App.log('camera pane hidden, checked ' + action.checked);\n"
                   // The action sets its mark without announcing it, at the pane's signal, whose
                   // earlier receiver it is.
                   "pane.visibilityChanged.connect(function (on) {\n"
                   "    App.log('camera pane visible ' + on + ', checked ' + action.checked);\n"
                   "});\n"
                   "App.log('camera pane restored ' + panes.restoreLayout('"
                + layout.toUtf8() + "'));\n";
        },
        QStringLiteral("camera pane restored"),
        [](const QString& home) {
            EXPECT_EQ(logLinesWith(home, QStringLiteral("camera pane hidden")),
                      QStringList{QStringLiteral("camera pane hidden, checked false")});
            EXPECT_EQ(logLinesWith(home, QStringLiteral("camera pane restored")),
                      QStringList{QStringLiteral("camera pane restored 0")});
            const QStringList announced = logLinesWith(home, QStringLiteral("camera pane visible"));
            ASSERT_FALSE(announced.isEmpty());
            EXPECT_EQ(announced.first(), QStringLiteral("camera pane visible true, checked true"));
            // Whatever the program's own start does later, the mark stays with the pane.
            for (const QString& line : announced)
                EXPECT_TRUE(line == QLatin1String("camera pane visible true, checked true") ||
                            line == QLatin1String("camera pane visible false, checked false"))
                    << line.toStdString();
        });
}
