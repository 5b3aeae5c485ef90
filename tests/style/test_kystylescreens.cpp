// The style seen from outside: programs on an X server of their own, their screens taken with
// ImageMagick's import.
#include "kyapptestcore.h"
#include "kyprivatexserver.h"
#include "kystyletest.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include "kytreepaths.h"

namespace {

// The output of a tool run on the display, or an empty text when it failed.
QString kyTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QImage kyScreenshot(const QString& file)
{
    kyTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// The main window of a running KavStudio and its place on the screen; an empty id when it did
// not show within a minute.
struct KyMainWindowOnScreen
{
    QString id;
    QRect rect;
};

KyMainWindowOnScreen kyMainWindow(QProcess& program)
{
    KyMainWindowOnScreen found;
    QElapsedTimer clock;
    clock.start();
    while (found.id.isEmpty() && clock.elapsed() < 60000 && program.state() == QProcess::Running) {
        found.id = kyTool(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--pid"), QString::number(program.processId()), QStringLiteral("--name"),
                           QStringLiteral("^KAV Studio 2")})
                       .section(QLatin1Char('\n'), 0, 0);
        if (found.id.isEmpty())
            QThread::msleep(200);
    }
    if (found.id.isEmpty())
        return found;
    // Let it paint what it shows first.
    QThread::msleep(2000);
    const QString info = kyTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), found.id});
    const auto number = [&info](const char* label) {
        return QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
    };
    found.rect = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    return found;
}

// Ends the program as the user would, with Ctrl+Q in its main window.
void kyQuit(QProcess& program, const QString& window)
{
    kyTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    kyTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+q")});
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished(5000);
    }
}

int kyCount(const QImage& image, const QRect& rect, QRgb colour)
{
    int n = 0;
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

int kyBrightness(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

const QByteArray kyBarGreen = R"j({"blocks": [
    {"kind": "user", "name": "BarGreen", "description": "Bars", "default": "RGB(10, 200, 30)"},
    {"kind": "palette", "role": "Background", "expr": "BarGreen"}]})j";

struct KyProgramScreen
{
    QString home;
    QImage screen;
    QRect window;
    QStringList log;
};

// KavStudio started from a home of its own with the stored style definition name; its screen once
// the main window shows, and its log after it ended.
KyProgramScreen kyRunKavStudio(const QString& homeName, const QString& styleName, const QByteArray& styleFile,
                               const QByteArray& styleDescription)
{
    KyProgramScreen result;
    const QString home = KyTestHome::makeProgramHome(homeName);
    result.home = home;
    const QString folder = home + QStringLiteral("/resources/style");
    if (!styleDescription.isEmpty())
        EXPECT_EQ(KyStyleTest::writeStyle(folder + QLatin1Char('/') + styleName + QStringLiteral(".style"), styleDescription),
                  QString());
    if (!styleFile.isEmpty())
        KyTestHome::writeFile(folder + QLatin1Char('/') + styleName + QStringLiteral(".style"), styleFile);
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/style.ks"),
                          "App.log('style definition ' + App.getStyleDefinition());\n");
    KyAppTest::writeSettings({QStringLiteral("StyleDefinition=") + styleName});
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KY_MESSAGE_ANSWERS"), QString());
    program.setProcessEnvironment(env);
    program.start(home + QStringLiteral("/KavStudio"), {});
    EXPECT_TRUE(program.waitForStarted(10000));
    const KyMainWindowOnScreen window = kyMainWindow(program);
    EXPECT_FALSE(window.id.isEmpty()) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    if (!window.id.isEmpty()) {
        result.window = window.rect;
        result.screen = kyScreenshot(home + QStringLiteral("/screen.png"));
        kyQuit(program, window.id);
    } else if (program.state() == QProcess::Running) {
        program.kill();
        program.waitForFinished(5000);
    }
    result.log = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt"))));
    return result;
}

} // namespace

TEST(KyStyleScreens, AButtonOfTheTestDefinitionShowsItsFill)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::path() + QStringLiteral("/window");
    KyTestHome::makeLayout(home);
    ASSERT_EQ(KyStyleTest::writeStyle(home + QStringLiteral("/resources/style/Test.style"),
                                      "{\"blocks\": [" + KyStyleTest::fillPrimitive(1, QStringLiteral("RGB(10, 200, 30)")) + "]}"),
              QString());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KAVSTUDIO"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(KY_STYLE_WINDOW), {QStringLiteral("Test")});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForReadyRead(60000)) << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    const QStringList report = QString::fromLocal8Bit(program.readLine()).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(report.size(), 3);
    EXPECT_EQ(report.at(2), QStringLiteral("Test"));
    QThread::msleep(500);
    const QImage screen = kyScreenshot(home + QStringLiteral("/screen.png"));
    program.closeWriteChannel();
    program.waitForFinished(20000);
    ASSERT_FALSE(screen.isNull());
    const QPoint centre(report.at(0).toInt(), report.at(1).toInt());
    EXPECT_EQ(screen.pixel(centre) & 0xffffff, 0x0ac81eu) << std::hex << screen.pixel(centre);
    // The fill covers the button, and only it.
    EXPECT_EQ(kyCount(screen, QRect(centre - QPoint(59, 19), QSize(118, 38)), qRgb(10, 200, 30)), 118 * 38);
    EXPECT_EQ(kyCount(screen, screen.rect(), qRgb(10, 200, 30)), 120 * 40);
}

TEST(KyStyleScreens, KavStudioPaintsItsWindowInTheDefinitionsUserColour)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const KyProgramScreen styled = kyRunKavStudio(QStringLiteral("styled"), QStringLiteral("Test"), {}, kyBarGreen);
    ASSERT_FALSE(styled.screen.isNull());
    ASSERT_TRUE(styled.window.isValid());
    EXPECT_TRUE(styled.log.contains(QStringLiteral("Reading style definition ") + styled.home
                                    + QStringLiteral("/resources/style/Test.style")))
        << styled.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(styled.log.contains(QStringLiteral("style definition Test")));
    const int green = kyCount(styled.screen, styled.window, qRgb(10, 200, 30));
    EXPECT_GE(green, styled.window.width() * styled.window.height() / 50) << green;

    // Without the definition, the same program shows none of that green.
    const KyProgramScreen plain = kyRunKavStudio(QStringLiteral("plain"), QStringLiteral("Test"), {}, {});
    ASSERT_FALSE(plain.screen.isNull());
    EXPECT_EQ(kyCount(plain.screen, plain.window, qRgb(10, 200, 30)), 0);
    EXPECT_TRUE(plain.log.contains(QStringLiteral("style definition ")));
}

TEST(KyStyleScreens, KavStudioWithABrokenDefinitionStillShowsItsMenus)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    // A picture given the name of a style definition.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const QString png = KyTestHome::path() + QStringLiteral("/picture.png");
    ASSERT_TRUE(image.save(png));
    const KyProgramScreen broken =
        kyRunKavStudio(QStringLiteral("broken"), QStringLiteral("Broken"), KyTestHome::readFile(png), {});
    ASSERT_FALSE(broken.screen.isNull());
    EXPECT_TRUE(broken.log.contains(QStringLiteral("WARNING: Failed to load style definition file \"Broken\". Loading default style...")));
    EXPECT_TRUE(broken.log.contains(QStringLiteral("WARNING: Failed to load style definition file!")));
    EXPECT_TRUE(broken.log.contains(QStringLiteral("style definition ")));
    // The menu bar along the top: its commonest colour, and the labels' pixels that stand out of it.
    const QRect bar(broken.window.left(), broken.window.top(), std::min(400, broken.window.width()), 20);
    std::map<QRgb, int> colours;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            ++colours[broken.screen.pixel(x, y)];
    const QRgb background =
        std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    int contrasting = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            contrasting += std::abs(kyBrightness(broken.screen.pixel(x, y)) - kyBrightness(background)) > 80;
    EXPECT_GE(contrasting, 20);
}
