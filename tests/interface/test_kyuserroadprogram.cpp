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
    // The software renderer's tools, shaders and display drivers.
    for (const char* folder : {"bin", "displays", "shaders"}) {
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

// One line of the live report: "<kind>:<name> x y w h <text>".
struct KyLiveItem
{
    QString name;
    QRect rect;
    QString text;
    bool found = false;
};

QList<KyLiveItem> kyLiveItems(const QString& report, const QString& kind)
{
    QList<KyLiveItem> items;
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        if (!line.startsWith(kind + QLatin1Char(':')))
            continue;
        const QStringList parts = line.mid(kind.size() + 1).split(QLatin1Char(' '));
        if (parts.size() != 6)
            continue;
        items.append({parts.at(0), QRect(parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt(), parts.at(4).toInt()),
                      parts.at(5), true});
    }
    return items;
}

// The first item of the kind whose name matches the pattern.
KyLiveItem kyLiveItem(const QString& report, const QString& kind, const QString& pattern)
{
    const QRegularExpression match(QRegularExpression::anchoredPattern(pattern));
    for (const KyLiveItem& item : kyLiveItems(report, kind)) {
        if (match.match(item.name).hasMatch())
            return item;
    }
    return {};
}

// The value after "<key> " on its line of the report.
QString kyLiveValue(const QString& report, const QString& key)
{
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char(' ')))
            return line.mid(key.size() + 1);
    }
    return QString();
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
        const QByteArray whole = "App.setupWizardComplete.connect(function () {\n"
                                 "    var panes = MainWindow.getPaneMgr();\n"
                                 "    var probe = panes.findPane('KyScreenTestPane');\n"
                                 "    probe.watch();\n" +
                                 script + "\n});\n";
        if (!KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/road.ks"), whole))
            return false;
        QFile::remove(home + QStringLiteral("/temp/live.txt"));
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
    QString live()
    {
        QString text;
        waitUntil(
            [&]() {
                text = QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/temp/live.txt")));
                const int seq = kyLiveValue(text, QStringLiteral("seq")).toInt();
                if (seq <= m_seq)
                    return false;
                m_seq = seq;
                return true;
            },
            20000);
        return text;
    }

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
    // manager has placed it.
    bool waitModal(const QString& title, int timeoutMs = 30000)
    {
        const auto shown = [&](const QString& r) { return kyLiveItem(r, QStringLiteral("modal"), title).found; };
        if (!waitLive(shown, timeoutMs))
            return false;
        QThread::msleep(700);
        live();
        return waitLive(shown, timeoutMs);
    }

    QString tool(const QStringList& arguments) const { return display.tool(QStringLiteral("xdotool"), arguments); }
    void moveTo(const QPoint& at) const
    {
        tool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    void click(const QPoint& at, int count = 1) const
    {
        moveTo(at);
        QThread::msleep(150);
        tool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
              QStringLiteral("90"), QStringLiteral("1")});
    }
    void drag(const QPoint& from, const QPoint& to) const
    {
        moveTo(from);
        QThread::msleep(150);
        tool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int i = 1; i <= 6; ++i) {
            moveTo(from + (to - from) * i / 6);
            QThread::msleep(60);
        }
        tool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    void key(const QString& keys) const { tool({QStringLiteral("key"), keys}); }
    void type(const QString& text) const { tool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}); }
    // The main window in front and with the keyboard, as after the user's last click on it.
    void focusMain() const
    {
        tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        QThread::msleep(300);
    }
    // Clicks a menu title and then its entry, as the live report places them.
    bool menu(const QString& title, const QStringList& entries)
    {
        const KyLiveItem item = kyLiveItem(last.isEmpty() ? live() : last, QStringLiteral("title"), title);
        if (!item.found)
            return false;
        click(item.rect.center());
        for (const QString& entry : entries) {
            KyLiveItem found;
            if (!waitLive([&](const QString& r) { return (found = kyLiveItem(r, QStringLiteral("menuitem"), entry)).found; }, 10000))
                return false;
            if (&entry != &entries.last()) {
                // A sub-menu opens when the pointer rests on its entry.
                moveTo(found.rect.center());
                QThread::msleep(200);
                moveTo(found.rect.center() + QPoint(10, 0));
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
    bool quit()
    {
        focusMain();
        return endWithCtrlQ(display, program, window);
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
    road.focusMain();
    road.key(QStringLiteral("ctrl+shift+r"));
    ASSERT_TRUE(road.waitModal(QStringLiteral("Render_Settings")));
    // A size of one's own: the "Custom" preset, the one after the view's own shape.
    const KyLiveItem presets = kyLiveItem(road.last, QStringLiteral("combo"), QStringLiteral("RSDimensionPresets"));
    ASSERT_TRUE(presets.found) << road.last.toStdString();
    road.click(presets.rect.center());
    QThread::msleep(500);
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
    road.focusMain();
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
