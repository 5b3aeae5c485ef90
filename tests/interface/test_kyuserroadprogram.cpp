// The KavStudio program as a new user meets it: started on a screen of its own with a window
// manager, driven only with real clicks and keys, and judged by screenshots and by what the
// screen test plug-in reports of the widgets a user looks at.
#include "kyboxman.h"
#include "kyowndisplay.h"
#include "kyscreenreport.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kytreepaths.h"

namespace {

using namespace KyProgramScreen;
using KyScreenReport::readRects;
using KyScreenReport::KyLiveItem;
using KyScreenReport::kyLiveItem;
using KyScreenReport::kyLiveItems;
using KyScreenReport::kyLiveValue;

const QString kyUserScreen = QStringLiteral("1600x1000x24");

// A program home as an installation has it: every plug-in of the build with the posing tool's
// templates, the shipped layout, and the screen test plug-in.
QString kyRoadHome(const QString& name)
{
    const QString home = KyTestHome::makeProgramHome(name);
    QDirIterator plugins(KyTestHome::buildHome() + QStringLiteral("/plugins"), QDir::Files, QDirIterator::Subdirectories);
    while (plugins.hasNext()) {
        const QString from = plugins.next();
        const QString to = home + QStringLiteral("/plugins/") +
                           QDir(KyTestHome::buildHome() + QStringLiteral("/plugins")).relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).absolutePath());
        EXPECT_TRUE(KyTestHome::copyFile(from, to)) << to.toStdString();
    }
    // The shipped style, the software renderer's tools, shaders and display drivers.
    for (const char* folder : {"resources/style", "bin", "displays", "shaders"}) {
        const QDir from(KyTestHome::buildHome() + QLatin1Char('/') + QLatin1String(folder));
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder));
        for (const QString& file : from.entryList(QDir::Files))
            EXPECT_TRUE(KyTestHome::copyFile(from.filePath(file), home + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/') + file));
    }
    const QString basic = QStringLiteral("/resources/layouts/basic.ksx");
    QDir().mkpath(home + QStringLiteral("/resources/layouts"));
    EXPECT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + basic, home + basic));
    EXPECT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_SCREEN_TEST_PLUGIN), home + QStringLiteral("/plugins/screentest.so")));
    return home;
}

// The X rotation of a bone in the live report ("rot <bone> x y z").
double kyBend(const QString& report, const QString& bone)
{
    const QStringList parts = kyLiveValue(report, QStringLiteral("rot ") + bone).split(QLatin1Char(' '));
    return parts.isEmpty() || parts.first().isEmpty() ? std::nan("") : parts.first().toDouble();
}

// A run of a road home's program on a screen of its own, with real dialogs and boxes.
class KyRoad
{
public:
    explicit KyRoad(const QString& name) : display(true, kyUserScreen), home(kyRoadHome(name)) {}
    ~KyRoad()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // Starts the program; script runs once the start is complete, with "panes" the pane manager
    // and "probe" the screen test pane, which reports what is live on the screen from then on.
    bool start(const QByteArray& script = {})
    {
        // The report runs from the first moment on, so that it also sees the dialogs that the
        // start itself shows.
        const QByteArray whole = "MainWindow.getPaneMgr().findPane('KyScreenTestPane').watch();\n"
                                 "App.setupWizardComplete.connect(function () {\n"
                                 "    var panes = MainWindow.getPaneMgr();\n"
                                 "    var probe = panes.findPane('KyScreenTestPane');\n" +
                                 script + "\n});\n";
        if (!KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/road.ks"), whole))
            return false;
        QFile::remove(home + QStringLiteral("/temp/live.txt"));
        m_seq = 0;
        last.clear();
        QProcessEnvironment environment = display.environment();
        environment.remove(QStringLiteral("KY_MESSAGE_ANSWERS"));
        program.setProcessEnvironment(environment);
        program.start(home + QStringLiteral("/KavStudio"), {});
        if (!program.waitForStarted(10000))
            return false;
        window = findMainWindow(display, program);
        return !window.isEmpty() && waitLive([](const QString&) { return true; });
    }

    // The live report once it is newer than the one read last.
    QString live() { return KyScreenReport::newerLive(home + QStringLiteral("/temp/live.txt"), m_seq); }

    // Waits until the live report satisfies the condition; the last report read is kept.
    bool waitLive(const std::function<bool(const QString&)>& done, int timeoutMs = 30000)
    {
        return waitUntil(
            [&]() {
                last = live();
                return program.state() != QProcess::Running || done(last);
            },
            timeoutMs) &&
               program.state() == QProcess::Running;
    }
    // Waits for the dialog of that title; the report then read is one taken once the window
    // manager has placed it: the dialog is mapped on the screen and two reports in a row find it
    // in the same place.
    bool waitModal(const QString& title, int timeoutMs = 30000)
    {
        QString pattern = QRegularExpression::escape(title);
        pattern.replace(QLatin1Char('_'), QLatin1Char('.'));
        QRect placed;
        return waitLive(
            [&](const QString& r) {
                const KyLiveItem modal = kyLiveItem(r, QStringLiteral("modal"), title);
                const bool settled = modal.found && modal.rect == placed;
                placed = modal.found && !processWindows(display, program.processId(), QLatin1Char('^') + pattern).isEmpty()
                             ? modal.rect
                             : QRect();
                return settled;
            },
            timeoutMs);
    }

    QString tool(const QStringList& arguments) const { return display.tool(QStringLiteral("xdotool"), arguments); }
    // The pointer there once the server has moved it; xdotool's wait would last for good where
    // the pointer is already.
    void moveTo(const QPoint& at) const
    {
        const QRegularExpressionMatch where =
            QRegularExpression(QStringLiteral("x:(-?\\d+) y:(-?\\d+)")).match(tool({QStringLiteral("getmouselocation")}));
        if (where.hasMatch() && QPoint(where.captured(1).toInt(), where.captured(2).toInt()) == at)
            return;
        tool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
    }
    // The clicks of a multiple click are as far apart as a hand's, well within the double-click time.
    void click(const QPoint& at, int count = 1) const
    {
        moveTo(at);
        tool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
              QStringLiteral("90"), QStringLiteral("1")});
    }
    void drag(const QPoint& from, const QPoint& to) const
    {
        moveTo(from);
        tool({QStringLiteral("mousedown"), QStringLiteral("1")});
        // Six steps a hand's pace apart, so that the program sees a drag and not one jump; not
        // waited for, since a drag may put the pointer back where it was pressed.
        for (int i = 1; i <= 6; ++i) {
            const QPoint at = from + (to - from) * i / 6;
            tool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            QThread::msleep(60);
        }
        tool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    void key(const QString& keys) const { tool({QStringLiteral("key"), keys}); }
    void type(const QString& text) const { tool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}); }
    // The main window in front and with the keyboard, as after the user's last click on it: once
    // the program has made it its active window, with no dialog in front of it.
    bool focusMain()
    {
        tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        return waitLive([](const QString& r) {
            return kyLiveValue(r, QStringLiteral("active")) == QLatin1String("main") &&
                   !kyLiveItem(r, QStringLiteral("modal"), QStringLiteral(".*")).found;
        });
    }
    // Clicks a menu title and then its entry, as the live report places them.
    bool menu(const QString& title, const QStringList& entries)
    {
        const KyLiveItem item = kyLiveItem(last.isEmpty() ? live() : last, QStringLiteral("title"), title);
        if (!item.found)
            return false;
        click(item.rect.center());
        // Where the pointer rests on an entry whose sub-menu is to open.
        QPoint rest(-1, -1);
        for (const QString& entry : entries) {
            KyLiveItem found;
            int nudges = 0;
            const bool shown = waitLive(
                [&](const QString& r) {
                    if ((found = kyLiveItem(r, QStringLiteral("menuitem"), entry)).found)
                        return true;
                    // A resting hand still moves a pixel now and then; the sub-menu opens after
                    // its delay.
                    if (rest.x() >= 0)
                        moveTo(rest + QPoint(++nudges % 2, 0));
                    return false;
                },
                10000);
            if (!shown)
                return false;
            if (&entry != &entries.last()) {
                moveTo(found.rect.center());
                rest = found.rect.center() + QPoint(10, 0);
                moveTo(rest);
                continue;
            }
            click(found.rect.center());
        }
        return true;
    }
    QImage screenshot(const QString& name) const
    {
        QDir().mkpath(home + QStringLiteral("/screens"));
        return display.screenshot(home + QStringLiteral("/screens/") + name);
    }
    // A screenshot once the screen has stopped changing: the same as the one before it.
    QImage settledScreenshot(const QString& name) const
    {
        QImage shot = screenshot(name);
        QImage before;
        waitUntil(
            [&]() {
                before = shot;
                shot = screenshot(name);
                return shot == before;
            },
            20000);
        return shot;
    }
    // Ctrl+Q, answering "No" when the program asks whether to save the scene first.
    bool quit()
    {
        focusMain();
        tool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+q")});
        KyLiveItem no;
        const bool ended = waitUntil(
            [&]() {
                if (program.state() != QProcess::Running || program.waitForFinished(300))
                    return true;
                const QString r = QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/temp/live.txt")));
                if (kyLiveItem(r, QStringLiteral("modal"), QStringLiteral("Save_changes")).found &&
                    (no = kyLiveItem(r, QStringLiteral("button"), QStringLiteral("No"))).found) {
                    click(no.rect.center());
                    program.waitForFinished(500);
                }
                return false;
            },
            60000);
        program.waitForFinished(5000);
        return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    KyOwnDisplay display;
    QProcess program;
    QString home;
    QString window;
    QString last;

private:
    int m_seq = 0;
};

int kyBrightness(QRgb c)
{
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

// The columns of a rectangle of the picture that hold a pixel well apart from the rectangle's
// most common colour: how wide what is drawn on a plain background is.
int kyDrawnSpan(const QImage& image, const QRect& rect)
{
    const QRect r = rect.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) & 0xffffff];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(background, 0))
            background = it.key();
    }
    int first = -1;
    int last = -1;
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (std::abs(kyBrightness(image.pixel(x, y)) - kyBrightness(background)) > 24) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Every toolbar and activity button of the report shows its whole text on the screen: the button
// is as wide as its text, and what it draws is that wide too.
void kyExpectWholeLabels(const QImage& screen, const QString& report, const char* when)
{
    int buttons = 0;
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 7 || parts.at(0) != QLatin1String("tool"))
            continue;
        ++buttons;
        const QRect rect(parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt(), parts.at(4).toInt());
        const int textWidth = parts.at(5).toInt();
        const QString label = parts.mid(6).join(QLatin1Char(' '));
        EXPECT_GE(rect.width(), textWidth) << when << ": " << label.toStdString();
        EXPECT_GE(kyDrawnSpan(screen, rect), textWidth - 3) << when << ": " << label.toStdString() << " in " << rect.x()
                                                             << "," << rect.y() << " " << rect.width() << "x" << rect.height();
    }
    // The main and tools bars and the activity row of the shipped layout.
    EXPECT_GE(buttons, 12) << when;
}

// The shipped layout and a second one like it, for a switch between the two.
QByteArray kyTwoLayouts()
{
    QByteArray basic = KyTestHome::readFile(KyTestHome::buildHome() + QStringLiteral("/resources/layouts/basic.ksx"));
    const qsizetype from = basic.indexOf("<Layout Label=\"Basic\">");
    const qsizetype to = basic.indexOf("</Layout>") + int(qstrlen("</Layout>"));
    QByteArray second = basic.mid(from, to - from);
    second.replace("<Layout Label=\"Basic\">", "<Layout Label=\"Second\">");
    basic.insert(to, "\n " + second);
    return basic;
}

} // namespace

TEST(KavStudioUserRoad, EveryToolbarButtonShowsItsWholeTextAtTheStartAndAfterALayoutSwitch)
{
    KyRoad road(QStringLiteral("labels"));
    ASSERT_FALSE(road.display.display().isEmpty());
    const QString layouts = road.home + QStringLiteral("/two.ksx");
    ASSERT_TRUE(KyTestHome::writeFile(layouts, kyTwoLayouts()));
    const QString report = road.home + QStringLiteral("/temp/screen.txt");
    ASSERT_TRUE(road.start("    panes.restoreLayout('" + layouts.toUtf8() + "');\n"
                           "    panes.activeLayoutChanged.connect(function () { probe.scheduleReport(); });\n"
                           "    probe.scheduleReport();\n"));
    QString text;
    ASSERT_TRUE(waitUntil([&]() { return (text = QString::fromUtf8(KyTestHome::readFile(report))).endsWith(QLatin1String("done\n")); },
                          60000));
    kyExpectWholeLabels(road.screenshot(QStringLiteral("start.png")), text, "at the start");

    // The second layout's tab, clicked.
    const QHash<QString, QRect> rects = readRects(text);
    ASSERT_TRUE(rects.contains(QStringLiteral("tab:Second"))) << text.toStdString();
    QFile::remove(report);
    road.click(rects.value(QStringLiteral("tab:Second")).center());
    ASSERT_TRUE(waitUntil([&]() { return (text = QString::fromUtf8(KyTestHome::readFile(report))).endsWith(QLatin1String("done\n")); },
                          60000));
    kyExpectWholeLabels(road.screenshot(QStringLiteral("second.png")), text, "after the switch");
    EXPECT_TRUE(road.quit());
}

TEST(KavStudioUserRoad, EnterInARenderSettingsSizeFieldCommitsTheFieldAndTheDialogStaysOpen)
{
    KyRoad road(QStringLiteral("rendersize"));
    ASSERT_FALSE(road.display.display().isEmpty());
    ASSERT_TRUE(road.start());
    ASSERT_TRUE(road.focusMain());
    road.key(QStringLiteral("ctrl+shift+r"));
    ASSERT_TRUE(road.waitModal(QStringLiteral("Render_Settings")));
    // A size of one's own: the "Custom" preset, the one after the view's own shape.
    const KyLiveItem presets = kyLiveItem(road.last, QStringLiteral("combo"), QStringLiteral("RSDimensionPresets"));
    ASSERT_TRUE(presets.found) << road.last.toStdString();
    road.click(presets.rect.center());
    ASSERT_TRUE(road.waitLive([](const QString& r) { return kyLiveItem(r, QStringLiteral("popup"), QStringLiteral(".*")).found; }))
        << "the preset list did not open: " << road.last.toStdString();
    road.key(QStringLiteral("Down"));
    road.key(QStringLiteral("Return"));
    ASSERT_TRUE(road.waitLive([](const QString& r) {
        return kyLiveItem(r, QStringLiteral("combo"), QStringLiteral("RSDimensionPresets")).text == QLatin1String("Custom");
    })) << road.last.toStdString();
    const KyLiveItem width = kyLiveItem(road.last, QStringLiteral("field"), QStringLiteral("RSPixelWidth"));
    ASSERT_TRUE(width.found) << road.last.toStdString();
    road.click(width.rect.center());
    road.key(QStringLiteral("ctrl+a"));
    road.type(QStringLiteral("640"));
    road.key(QStringLiteral("Return"));

    // Still open, with the field as typed, a moment later; on the screen the dialog is there.
    ASSERT_TRUE(road.waitLive([](const QString& r) {
        return kyLiveItem(r, QStringLiteral("field"), QStringLiteral("RSPixelWidth")).text == QLatin1String("640");
    })) << road.last.toStdString();
    road.live();
    road.live();
    const QString after = road.live();
    const KyLiveItem modal = kyLiveItem(after, QStringLiteral("modal"), QStringLiteral("Render_Settings"));
    ASSERT_TRUE(modal.found) << "Enter closed the dialog";
    const QImage screen = road.screenshot(QStringLiteral("after-enter.png"));
    ASSERT_FALSE(screen.isNull());
    // The white view behind the dialog does not show through where the dialog stands.
    int white = 0;
    int points = 0;
    for (int y = modal.rect.top() + 40; y < modal.rect.bottom() - 10; y += 7)
        for (int x = modal.rect.left() + 10; x < modal.rect.right() - 10; x += 7, ++points)
            white += (screen.pixel(x, y) & 0xffffff) == 0xffffff;
    EXPECT_LT(white * 10, points) << white << " of " << points;

    // Accept applies it: the render options keep the width typed.
    const KyLiveItem accept = kyLiveItem(after, QStringLiteral("button"), QStringLiteral("AcceptDialog"));
    ASSERT_TRUE(accept.found);
    road.click(accept.rect.center());
    ASSERT_TRUE(road.waitLive([](const QString& r) { return !kyLiveItem(r, QStringLiteral("modal"), QStringLiteral(".*")).found; }));
    ASSERT_TRUE(road.quit());
    QSettings settings(KyTestHome::settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("RenderOptions/ImageWidth")).toInt(), 640)
        << KyTestHome::readFile(KyTestHome::settingsFile()).toStdString();
}

TEST(KavStudioUserRoad, SaveLastRenderProposesAFreeNameAndTheTypedExtensionChoosesTheFormat)
{
    KyRoad road(QStringLiteral("saverender"));
    ASSERT_FALSE(road.display.display().isEmpty());
    // A user's home with a pictures folder and no documents folder.
    const QString pictures = QDir::homePath() + QStringLiteral("/Pictures");
    QDir(QDir::homePath() + QStringLiteral("/Documents")).removeRecursively();
    QDir(pictures).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(road.start());
    ASSERT_TRUE(road.focusMain());
    road.key(QStringLiteral("ctrl+r"));
    ASSERT_TRUE(waitUntil([&]() { return QFileInfo::exists(road.home + QStringLiteral("/temp/render/r.png")); }, 60000));
    ASSERT_TRUE(road.waitLive([](const QString& r) { return !kyLiveItem(r, QStringLiteral("modal"), QStringLiteral(".*")).found; }));
    ASSERT_TRUE(road.menu(QStringLiteral("File"), {QStringLiteral("Save_Last_Render...")}));
    ASSERT_TRUE(road.waitModal(QStringLiteral("Save_Image")));
    // A file name in the pictures folder, not a folder's name in the home folder.
    EXPECT_EQ(kyLiveValue(road.last, QStringLiteral("folder")).toStdString(), QDir(pictures).absolutePath().toStdString());
    const KyLiveItem name = kyLiveItem(road.last, QStringLiteral("field"), QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name.found);
    EXPECT_TRUE(name.text.startsWith(QLatin1String("render."))) << name.text.toStdString();

    road.key(QStringLiteral("ctrl+a"));
    road.type(QStringLiteral("render1.png"));
    // The type list follows the name typed.
    EXPECT_TRUE(road.waitLive([](const QString& r) {
        return kyLiveItem(r, QStringLiteral("combo"), QStringLiteral("fileTypeCombo")).text.contains(QLatin1String("png"), Qt::CaseInsensitive);
    })) << road.last.toStdString();
    road.screenshot(QStringLiteral("typed.png"));
    road.key(QStringLiteral("Return"));
    const QString saved = pictures + QStringLiteral("/render1.png");
    ASSERT_TRUE(waitUntil([&]() { return QFileInfo(saved).size() > 0; }, 30000));
    EXPECT_FALSE(QFileInfo::exists(pictures + QStringLiteral("/render1.jpg")));
    QProcess file;
    file.start(QStringLiteral("file"), {QStringLiteral("-b"), saved});
    ASSERT_TRUE(file.waitForFinished(10000));
    EXPECT_TRUE(file.readAllStandardOutput().startsWith("PNG image data"));
    EXPECT_TRUE(road.quit());
}

namespace {

// The shipped layout with a wider content pane, as a user drags it, so that the folder list shows
// its columns side by side.
void kyWidenContentPane(const QString& home)
{
    const QString path = home + QStringLiteral("/resources/layouts/basic.ksx");
    QByteArray layout = KyTestHome::readFile(path);
    layout.replace("Location=\"Left\" Column=\"0\" Index=\"0\" PreferredDepth=\"240\"",
                   "Location=\"Left\" Column=\"0\" Index=\"0\" PreferredDepth=\"420\"");
    QFile::remove(path);
    EXPECT_TRUE(KyTestHome::writeFile(path, layout));
}

// The start's offer of tutorials switched on, as on a user's first start (the suite's settings
// switch it off for the other runs).
void kyOfferTutorials()
{
    QSettings settings(KyTestHome::settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Wizard/DontShowStartupWizardDlg"), false);
    settings.setValue(QStringLiteral("Wizard/DontShowNewContentDlg"), false);
}

// The library's folder whose tool tip (its full path) is the path given.
KyLiveItem kyLibraryFolder(const QString& report, const QString& path)
{
    for (const KyLiveItem& item : kyLiveItems(report, QStringLiteral("libfolder"))) {
        if (QDir::cleanPath(item.text).compare(QDir::cleanPath(path), Qt::CaseInsensitive) == 0)
            return item;
    }
    return {};
}

} // namespace

// The main road of posing: a figure double-clicked in the library is what the panes work on, the
// posing pane's dots select and bend its parts, and a pose saved as a preset into a library folder
// shows there and puts the pose back, by double-click or by File > Merge, in one undo step.
TEST(KavStudioUserRoad, ALoadedFigureIsPosedInThePosingPaneAndItsPosePresetPutsThePoseBack)
{
    KyRoad road(QStringLiteral("presetroad"));
    ASSERT_FALSE(road.display.display().isEmpty());
    kyWidenContentPane(road.home);
    const QString poser = road.home + QStringLiteral("/poser");
    ASSERT_TRUE(KyBoxMan::write(poser, poser + QStringLiteral("/Runtime/Libraries/character/boxman.cr2")));
    // Labelled by the folder above it, "alib" sorts first among the roots, in sight of the list.
    const QString library = road.home + QStringLiteral("/alib/library");
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Poses")));
    ASSERT_TRUE(road.start("    App.getContentMgr().addPoserDirectory('" + poser.toUtf8() + "');\n"
                           "    App.getContentMgr().addContentDirectory('" + library.toUtf8() + "');\n"));

    // The figure, double-clicked in the Poser folder's figures, becomes the selection.
    KyLiveItem item;
    ASSERT_TRUE(road.waitLive([&](const QString& r) { return (item = kyLibraryFolder(r, poser)).found; })) << road.last.toStdString();
    road.click(item.rect.center());
    ASSERT_TRUE(road.waitLive([&](const QString& r) { return (item = kyLiveItem(r, QStringLiteral("libfolder"), QStringLiteral("Figures"))).found; }));
    road.click(item.rect.center());
    ASSERT_TRUE(road.waitLive([&](const QString& r) { return (item = kyLiveItem(r, QStringLiteral("libfile"), QStringLiteral("boxman"))).found; }));
    road.click(item.rect.center(), 2);
    // Loaded once the figure is the selection and the load's progress has gone.
    ASSERT_TRUE(road.waitLive([](const QString& r) {
        return kyLiveValue(r, QStringLiteral("primary")).startsWith(QLatin1String("boxman")) &&
               !kyLiveItem(r, QStringLiteral("modal"), QStringLiteral(".*")).found;
    })) << road.last.toStdString();

    // The posing pane from View > Tabs: its chest dot selects the chest, a drag down bends it.
    ASSERT_TRUE(road.menu(QStringLiteral("View"), {QStringLiteral("Tabs"), QStringLiteral("Posivex")}));
    // Where the pane settles: the same place in two reports in a row.
    QRect selector;
    ASSERT_TRUE(road.waitLive([&](const QString& r) {
        item = kyLiveItem(r, QStringLiteral("selector"), QStringLiteral("-"));
        const bool settled = item.found && item.rect == selector;
        selector = item.rect;
        return settled;
    }));
    // Where the shipped body template puts the chest.
    const QPoint chestDot = item.rect.topLeft() + QPoint(90, 85);
    road.click(chestDot);
    ASSERT_TRUE(road.waitLive([](const QString& r) { return kyLiveValue(r, QStringLiteral("primary")) == QLatin1String("chest"); }))
        << road.last.toStdString();
    road.drag(chestDot, chestDot + QPoint(0, 30));
    ASSERT_TRUE(road.waitLive([](const QString& r) { return std::abs(kyBend(r, QStringLiteral("chest")) - 30.0) < 0.01; }))
        << road.last.toStdString();
    EXPECT_TRUE(road.waitLive([](const QString& r) { return kyLiveValue(r, QStringLiteral("undo")) == QLatin1String("Posivex"); }))
        << "the drag is one undo step: " << kyLiveValue(road.last, QStringLiteral("undo")).toStdString();
    road.screenshot(QStringLiteral("posed.png"));

    // Into the library's poses folder, saved as a pose preset; its page shows what it records.
    ASSERT_TRUE(road.waitLive([&](const QString& r) { return (item = kyLibraryFolder(r, library)).found; }));
    road.click(item.rect.center());
    ASSERT_TRUE(road.waitLive([&](const QString& r) { return (item = kyLiveItem(r, QStringLiteral("libfolder"), QStringLiteral("Poses"))).found; }));
    road.click(item.rect.center());
    ASSERT_TRUE(road.menu(QStringLiteral("File"), {QStringLiteral("Save_As"), QStringLiteral("Pose_Preset...")}));
    ASSERT_TRUE(road.waitModal(QStringLiteral("Filtered_Save")));
    road.key(QStringLiteral("ctrl+a"));
    road.type(library + QStringLiteral("/Poses/mypose"));
    road.key(QStringLiteral("Return"));
    ASSERT_TRUE(road.waitModal(QStringLiteral("Save_Pose_Preset_Options")));
    const QList<KyLiveItem> rows = kyLiveItems(road.last, QStringLiteral("treeitem"));
    ASSERT_FALSE(rows.isEmpty()) << road.last.toStdString();
    EXPECT_EQ(rows.first().text.toStdString(), "checked") << "the figure's row records everything below it";
    road.screenshot(QStringLiteral("preset-options.png"));
    const KyLiveItem accept = kyLiveItem(road.last, QStringLiteral("button"), QStringLiteral("AcceptDialog"));
    ASSERT_TRUE(accept.found);
    road.click(accept.rect.center());
    ASSERT_TRUE(road.waitLive([&](const QString& r) { return (item = kyLiveItem(r, QStringLiteral("libfile"), QStringLiteral("mypose"))).found; }))
        << "the saved preset shows in its folder: " << road.last.toStdString();

    // Back to the rest pose; a double-click on the preset bends the chest again, in one step.
    ASSERT_TRUE(road.focusMain());
    road.key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(road.waitLive([](const QString& r) { return std::abs(kyBend(r, QStringLiteral("chest"))) < 0.01; }));
    road.click(item.rect.center(), 2);
    ASSERT_TRUE(road.waitLive([](const QString& r) { return std::abs(kyBend(r, QStringLiteral("chest")) - 30.0) < 0.01; }))
        << road.last.toStdString();
    road.screenshot(QStringLiteral("preset-applied.png"));
    ASSERT_TRUE(road.focusMain());
    road.key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(road.waitLive([](const QString& r) { return std::abs(kyBend(r, QStringLiteral("chest"))) < 0.01; }))
        << "one undo step takes the whole preset back";

    // File > Merge of the preset does the same.
    ASSERT_TRUE(road.menu(QStringLiteral("File"), {QStringLiteral("Merge...")}));
    ASSERT_TRUE(road.waitModal(QStringLiteral("Open_File")));
    road.key(QStringLiteral("ctrl+a"));
    road.type(library + QStringLiteral("/Poses/mypose.ksb"));
    road.key(QStringLiteral("Return"));
    EXPECT_TRUE(road.waitLive([](const QString& r) { return std::abs(kyBend(r, QStringLiteral("chest")) - 30.0) < 0.01; }))
        << road.last.toStdString();
    EXPECT_TRUE(road.quit());
}

// The rotate tool's rings stand on the joint the part turns about, not in the middle of the part.
TEST(KavStudioUserRoad, TheRotateRingsAreCentredOnTheJointOfTheSelectedPart)
{
    KyRoad road(QStringLiteral("rings"));
    ASSERT_FALSE(road.display.display().isEmpty());
    const QString cr2 = road.home + QStringLiteral("/poser/Runtime/Libraries/character/boxman.cr2");
    ASSERT_TRUE(KyBoxMan::write(road.home + QStringLiteral("/poser"), cr2));
    const QString report = road.home + QStringLiteral("/temp/screen.txt");
    ASSERT_TRUE(road.start("    App.getContentMgr().addPoserDirectory('" + road.home.toUtf8() + "/poser');\n"
                           "    App.getImportMgr().readFile('" + cr2.toUtf8() + "');\n"
                           "    Scene.selectAllNodes(false);\n"
                           "    probe.scheduleReport();\n"));
    QString text;
    ASSERT_TRUE(waitUntil([&]() { return (text = QString::fromUtf8(KyTestHome::readFile(report))).endsWith(QLatin1String("done\n")); },
                          60000));
    QPoint origin(-1, -1);
    QPoint middle(-1, -1);
    QRect rotate;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 4 && parts.at(0) == QLatin1String("origin") && parts.at(1) == QLatin1String("head"))
            origin = QPoint(parts.at(2).toInt(), parts.at(3).toInt());
        if (parts.size() == 8 && parts.at(0) == QLatin1String("node") && parts.at(1) == QLatin1String("head"))
            middle = QPoint(parts.at(2).toInt(), parts.at(3).toInt());
        if (parts.size() >= 7 && parts.at(0) == QLatin1String("tool") && parts.at(6) == QLatin1String("Rotate"))
            rotate = QRect(parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt(), parts.at(4).toInt());
    }
    ASSERT_NE(origin, QPoint(-1, -1)) << text.toStdString();
    ASSERT_FALSE(rotate.isNull()) << text.toStdString();
    // The head's joint lies at its bottom, well apart from its middle on the screen.
    ASSERT_GT((middle - origin).manhattanLength(), 8);

    road.click(rotate.center());
    road.click(middle);
    ASSERT_TRUE(road.waitLive([](const QString& r) { return kyLiveValue(r, QStringLiteral("primary")) == QLatin1String("head"); }))
        << road.last.toStdString();
    const QImage screen = road.settledScreenshot(QStringLiteral("rings.png"));
    ASSERT_FALSE(screen.isNull());
    // The ring about Z faces the camera whole: its blue circle's middle is the ring's centre.
    QRect blue;
    const QRect around(origin - QPoint(150, 150), QSize(300, 300));
    for (const QPoint& p : KyBoxMan::screenPixels(screen, around, [](QRgb c) {
             return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) > 150;
         }))
        blue = blue.isNull() ? QRect(p, QSize(1, 1)) : blue.united(QRect(p, QSize(1, 1)));
    ASSERT_GT(blue.width(), 20) << "no ring drawn";
    EXPECT_LE((blue.center() - origin).manhattanLength(), 5)
        << "rings at " << blue.center().x() << "," << blue.center().y() << ", joint at " << origin.x() << "," << origin.y();
    EXPECT_TRUE(road.quit());
}

// F1 and Help > Quick Start answer, also where no help is installed; the start offers no
// tutorials when there are none.
TEST(KavStudioUserRoad, HelpSaysWhatIsMissingAndTheStartOffersNoTutorialsWhenThereAreNone)
{
    KyRoad road(QStringLiteral("nohelp"));
    ASSERT_FALSE(road.display.display().isEmpty());
    kyOfferTutorials();
    ASSERT_TRUE(road.start());
    EXPECT_TRUE(processWindows(road.display, road.program.processId(), QStringLiteral("Tutorial")).isEmpty());
    ASSERT_TRUE(road.focusMain());
    road.key(QStringLiteral("F1"));
    ASSERT_TRUE(road.waitModal(QStringLiteral("KAV_Studio_Help")));
    EXPECT_TRUE(road.last.contains(QStringLiteral("No_help_is_installed"))) << road.last.toStdString();
    EXPECT_TRUE(road.last.contains(QStringLiteral("\"DocumentationSite\""))) << road.last.toStdString();
    const QImage screen = road.screenshot(QStringLiteral("f1.png"));
    const KyLiveItem box = kyLiveItem(road.last, QStringLiteral("modal"), QStringLiteral("KAV_Studio_Help"));
    EXPECT_GT(kyDrawnSpan(screen, box.rect.adjusted(10, 10, -10, -40)), box.rect.width() / 2) << "the box's text on the screen";
    road.key(QStringLiteral("Return"));
    ASSERT_TRUE(road.waitLive([](const QString& r) { return !kyLiveItem(r, QStringLiteral("modal"), QStringLiteral(".*")).found; }));
    ASSERT_TRUE(road.menu(QStringLiteral("Help"), {QStringLiteral("KAV_Studio_Quick_Start...")}));
    ASSERT_TRUE(road.waitModal(QStringLiteral("KAV_Studio_Help")));
    EXPECT_TRUE(road.last.contains(QStringLiteral("QuickStart.pdf"))) << road.last.toStdString();
    road.key(QStringLiteral("Return"));
    EXPECT_TRUE(road.quit());
    EXPECT_TRUE(QString::fromUtf8(KyTestHome::readFile(road.home + QStringLiteral("/log.txt")))
                    .contains(QStringLiteral("No tutorials are installed: the start offers none.")));
}

TEST(KavStudioUserRoad, TheStartOffersTheTutorialsThatAreInstalledAndListsThem)
{
    KyRoad road(QStringLiteral("tutorials"));
    ASSERT_FALSE(road.display.display().isEmpty());
    const QString tutorials = road.home + QStringLiteral("/content/Tutorials");
    ASSERT_TRUE(KyTestHome::writeFile(tutorials + QStringLiteral("/intro.ks"), "App.log('intro');\n"));
    ASSERT_TRUE(KyTestHome::writeFile(tutorials + QStringLiteral("/TutorialsDB.xml"),
                                      "<Tutorials><Tutorial><Filename>intro.ks</Filename>"
                                      "<Description>Introduction</Description></Tutorial></Tutorials>\n"));
    kyOfferTutorials();
    ASSERT_TRUE(road.start("    App.getContentMgr().addContentDirectory('" + road.home.toUtf8() + "/content');\n"));
    ASSERT_TRUE(road.waitModal(QStringLiteral("KAV_Studio_Tutorial_Listing")));
    const KyLiveItem yes = kyLiveItem(road.last, QStringLiteral("button"), QStringLiteral("Yes"));
    ASSERT_TRUE(yes.found) << road.last.toStdString();
    road.click(yes.rect.center());
    ASSERT_TRUE(road.waitLive([](const QString& r) { return kyLiveItem(r, QStringLiteral("listitem"), QStringLiteral("Introduction")).found; }))
        << road.last.toStdString();
    road.key(QStringLiteral("Escape"));
    ASSERT_TRUE(road.waitLive([](const QString& r) { return !kyLiveItem(r, QStringLiteral("modal"), QStringLiteral(".*")).found; }));
    EXPECT_TRUE(road.quit());
}

// Two mapped folders of one name show what tells them apart, an empty folder says that it holds
// nothing, and the folder list keeps the height its divider is dragged to.
TEST(KavStudioUserRoad, TheLibraryTellsItsFoldersApartAndKeepsTheHeightOfItsFolderList)
{
    KyRoad road(QStringLiteral("roots"));
    ASSERT_FALSE(road.display.display().isEmpty());
    kyWidenContentPane(road.home);
    const QString a = road.home + QStringLiteral("/a/content");
    const QString b = road.home + QStringLiteral("/b/content");
    const QString empty = road.home + QStringLiteral("/nothing/empty");
    for (const QString& folder : {a, b})
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Runtime/Libraries/pose")));
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(road.start("    App.getContentMgr().addPoserDirectory('" + a.toUtf8() + "');\n"
                           "    App.getContentMgr().addPoserDirectory('" + b.toUtf8() + "');\n"
                           "    App.getContentMgr().addContentDirectory('" + empty.toUtf8() + "');\n"));
    ASSERT_TRUE(road.waitLive([&](const QString& r) { return kyLibraryFolder(r, a).found && kyLibraryFolder(r, b).found; }))
        << road.last.toStdString();
    EXPECT_EQ(kyLibraryFolder(road.last, a).name.toStdString(), "content_(a)");
    EXPECT_EQ(kyLibraryFolder(road.last, b).name.toStdString(), "content_(b)");

    // The empty folder, clicked, says so in the file view.
    KyLiveItem folder;
    ASSERT_TRUE(road.waitLive([&](const QString& r) { return (folder = kyLibraryFolder(r, empty)).found; }));
    // The list may hold it below its visible rows; the keyboard walks down to it.
    road.click(kyLibraryFolder(road.last, a).rect.center());
    KyLiveItem view;
    for (int i = 0; i < 8; ++i) {
        if ((view = kyLiveItem(road.live(), QStringLiteral("fileview"), QStringLiteral(".*holds_no_content\\."))).found)
            break;
        road.key(QStringLiteral("Down"));
    }
    ASSERT_TRUE(view.found) << road.last.toStdString();
    const QImage screen = road.screenshot(QStringLiteral("empty.png"));
    const QRect band(view.rect.left(), view.rect.center().y() - 20, view.rect.width(), 40);
    EXPECT_GT(kyDrawnSpan(screen, band), 60) << "the words on the screen";

    // The divider under the folder list, dragged down, makes the list taller, and so it stays.
    const KyLiveItem divider = kyLiveItem(road.last, QStringLiteral("divider"), QStringLiteral("-"));
    const KyLiveItem browser = kyLiveItem(road.last, QStringLiteral("browser"), QStringLiteral("-"));
    ASSERT_TRUE(divider.found && browser.found) << road.last.toStdString();
    road.drag(QPoint(divider.rect.left() + 20, divider.rect.center().y()), QPoint(divider.rect.left() + 20, divider.rect.center().y() + 150));
    KyLiveItem taller;
    ASSERT_TRUE(road.waitLive([&](const QString& r) {
        taller = kyLiveItem(r, QStringLiteral("browser"), QStringLiteral("-"));
        return taller.rect.height() > browser.rect.height() + 100;
    })) << road.last.toStdString();
    ASSERT_TRUE(road.quit());
    // The session layout that the next start reads holds the new height.
    const QString session = QString::fromUtf8(KyTestHome::readFile(road.home + QStringLiteral("/resources/layouts/user.ksx")));
    const QRegularExpressionMatch height =
        QRegularExpression(QStringLiteral("Key=\"FolderListHeight\" Type=\"Int\">(\\d+)<")).match(session);
    ASSERT_TRUE(height.hasMatch()) << session.toStdString();
    EXPECT_GE(height.captured(1).toInt(), taller.rect.height()) << session.toStdString();
}

// The first click on "Choose" in the folder chooser chooses, also while the name typed completes.
TEST(KavStudioUserRoad, TheFirstClickOnChooseChoosesTheFolderTyped)
{
    KyRoad road(QStringLiteral("choose"));
    ASSERT_FALSE(road.display.display().isEmpty());
    const QString target = road.home + QStringLiteral("/more/target");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(road.home + QStringLiteral("/more/targets")));
    ASSERT_TRUE(road.start());
    ASSERT_TRUE(road.focusMain());
    road.key(QStringLiteral("F2"));
    ASSERT_TRUE(road.waitModal(QStringLiteral("Preferences")));
    const KyLiveItem tab = kyLiveItem(road.last, QStringLiteral("tab"), QStringLiteral("Directories"));
    ASSERT_TRUE(tab.found) << road.last.toStdString();
    road.click(tab.rect.center());
    KyLiveItem add;
    ASSERT_TRUE(road.waitLive([&](const QString& r) { return (add = kyLiveItem(r, QStringLiteral("button"), QStringLiteral("DirAdd"))).found; }));
    road.click(add.rect.center());
    ASSERT_TRUE(road.waitModal(QStringLiteral("Choose_a_directory")));
    const KyLiveItem name = kyLiveItem(road.last, QStringLiteral("field"), QStringLiteral("fileNameEdit"));
    const KyLiveItem choose = kyLiveItem(road.last, QStringLiteral("button"), QStringLiteral("Choose"));
    ASSERT_TRUE(name.found && choose.found) << road.last.toStdString();
    road.click(name.rect.center());
    road.type(target);
    // The name typed whole in the field.
    ASSERT_TRUE(road.waitLive([&](const QString& r) {
        return QDir::cleanPath(kyLiveItem(r, QStringLiteral("field"), QStringLiteral("fileNameEdit")).text) == QDir::cleanPath(target);
    })) << road.last.toStdString();
    road.screenshot(QStringLiteral("typed.png"));
    road.click(choose.rect.center());
    EXPECT_TRUE(road.waitLive([](const QString& r) { return kyLiveItem(r, QStringLiteral("modal"), QStringLiteral("Preferences")).found; }, 5000))
        << "the first click did not choose: " << road.last.toStdString();
    EXPECT_TRUE(road.waitLive([&](const QString& r) {
        for (const KyLiveItem& item : kyLiveItems(r, QStringLiteral("listitem")))
            if (QDir::cleanPath(item.name) == QDir::cleanPath(target))
                return true;
        return false;
    }, 5000)) << road.last.toStdString();
    road.key(QStringLiteral("Escape"));
    EXPECT_TRUE(road.quit());
}

// Every dialog the program opens from its menus and commands, at its default size: no control a
// layout places is smaller than its minimum size hint.
TEST(KavStudioUserRoad, EveryDialogLaysOutItsControlsAtTheirSize)
{
    KyRoad road(QStringLiteral("dialogs"));
    ASSERT_FALSE(road.display.display().isEmpty());
    const QString cr2 = road.home + QStringLiteral("/poser/Runtime/Libraries/character/boxman.cr2");
    ASSERT_TRUE(KyBoxMan::write(road.home + QStringLiteral("/poser"), cr2));
    // A motion of the figure's three joints, for the BVH import's options.
    const QString bvh = road.home + QStringLiteral("/scene/bend.bvh");
    ASSERT_TRUE(KyTestHome::writeFile(bvh, "HIERARCHY\nROOT hip\n{\n\tOFFSET 0 90 0\n\tCHANNELS 6 Xposition Yposition Zposition "
                                           "Zrotation Xrotation Yrotation\n\tJOINT chest\n\t{\n\t\tOFFSET 0 10 0\n\t\tCHANNELS 3 "
                                           "Zrotation Xrotation Yrotation\n\t\tJOINT head\n\t\t{\n\t\t\tOFFSET 0 33 0\n\t\t\tCHANNELS 3 "
                                           "Zrotation Xrotation Yrotation\n\t\t\tEnd Site\n\t\t\t{\n\t\t\t\tOFFSET 0 20 0\n\t\t\t}\n\t\t}"
                                           "\n\t}\n}\nMOTION\nFrames: 2\nFrame Time: 0.033333\n0 90 0 0 0 0 0 10 0 0 0 0\n"
                                           "0 90 0 0 0 0 0 20 0 0 0 0\n"));
    const QStringList commands = {
        QStringLiteral("KyPreferencesAction"),    QStringLiteral("KyCustomizeAction"),
        QStringLiteral("KyBackdropAction"),       QStringLiteral("KyAudioAction"),         QStringLiteral("KyRenderSettingsAction"),
        QStringLiteral("KyAboutHardwareAction"),  QStringLiteral("KyAboutPluginsAction"),  QStringLiteral("KyAddLayoutAction"),
        QStringLiteral("KySelectLayoutAction"),   QStringLiteral("KySelectStyleAction"),   QStringLiteral("KyNewCameraAction"),
        QStringLiteral("KyNewDistantLightAction"), QStringLiteral("KyNewPointLightAction"),
        QStringLiteral("KyNewNodeAction"),        QStringLiteral("KyPrimitiveAction"),     QStringLiteral("KyOpenAction"),
        QStringLiteral("KyMergeAction"),          QStringLiteral("KyImportAction"),        QStringLiteral("KyExportAction"),
        QStringLiteral("KySaveAsSceneAction"),    QStringLiteral("KyPoseFilterAction"),    QStringLiteral("import:") + bvh,
    };
    QByteArray list;
    for (const QString& command : commands)
        list += (list.isEmpty() ? "'" : ", '") + command.toUtf8() + "'";
    const QString report = road.home + QStringLiteral("/temp/dialogs.txt");
    ASSERT_TRUE(road.start("    App.getContentMgr().addPoserDirectory('" + road.home.toUtf8() + "/poser');\n"
                           "    App.getImportMgr().readFile('" + cr2.toUtf8() + "');\n"
                           "    probe.walkDialogs([" + list + "]);\n"));
    QString text;
    ASSERT_TRUE(waitUntil([&]() { return (text = QString::fromUtf8(KyTestHome::readFile(report))).endsWith(QLatin1String("done\n")); },
                          200000))
        << QString::fromUtf8(KyTestHome::readFile(report)).toStdString();
    QSet<QString> walked;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("dialog ")))
            continue;
        const QString command = line.section(QLatin1Char(' '), 1, 1);
        walked.insert(command);
        const QString shown = line.section(QLatin1Char('|'), 0, 0).section(QLatin1Char(' '), 2);
        const QString undersized = line.section(QLatin1Char('|'), 1);
        EXPECT_NE(undersized, QLatin1String("none")) << command.toStdString() << " showed no dialog";
        EXPECT_TRUE(undersized.isEmpty() || undersized == QLatin1String("none"))
            << command.toStdString() << " (" << shown.toStdString() << "): " << undersized.toStdString();
    }
    EXPECT_EQ(walked.size(), commands.size());
    EXPECT_TRUE(road.quit());
}
