// The style seen from outside: programs on an X server of their own, their screens taken with
// ImageMagick's import.
#include "kyapptestcore.h"
#include "kyprivatexserver.h"
#include "kystyletest.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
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

// The window's part of a screenshot.
QImage kyWindowShot(const QString& file, const QRect& rect)
{
    return kyScreenshot(file).copy(rect);
}

KyMainWindowOnScreen kyMainWindow(QProcess& program, const QString& shotFile)
{
    KyMainWindowOnScreen found;
    found.id = KyTestProgram::findWindow(program, QStringLiteral("^KAV Studio 2"));
    if (found.id.isEmpty())
        return found;
    const QString info = kyTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), found.id});
    const auto number = [&info](const char* label) {
        return QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
    };
    found.rect = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    // What it shows first is painted once it has started, and two screenshots in a row show the
    // window alike and not of one colour, as it is before it paints.
    KyTestProgram::waitForLogLine(program, QFileInfo(shotFile).absolutePath() + QStringLiteral("/log.txt"),
                                  QStringLiteral("KAV Studio Started"));
    const auto painted = [](const QImage& shot) {
        return !shot.isNull() && std::any_of(reinterpret_cast<const QRgb*>(shot.constBits()),
                                             reinterpret_cast<const QRgb*>(shot.constBits()) + shot.width() * shot.height(),
                                             [&shot](QRgb pixel) { return pixel != shot.pixel(0, 0); });
    };
    QImage last = kyWindowShot(shotFile, found.rect);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && program.state() == QProcess::Running) {
        const QImage now = kyWindowShot(shotFile, found.rect);
        if (painted(now) && now == last)
            break;
        last = now;
    }
    return found;
}

// Ends the program as the user would, with Ctrl+Q in its main window.
void kyQuit(QProcess& program, const QString& window)
{
    // A key sent to a window that does not hold the focus is lost now and then: the key goes once
    // the X server reports the focus there, as a real key press.
    EXPECT_TRUE(KyTestProgram::focusWindow(program, window));
    kyTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+q")});
    const bool quit = program.waitForFinished(30000);
    EXPECT_TRUE(quit) << "Ctrl+Q did not end the program";
    if (!quit) {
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
    const KyMainWindowOnScreen window = kyMainWindow(program, home + QStringLiteral("/screen.png"));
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

// The menu bar along the top of the window: the pixels of its labels, those that stand out of the
// bar's commonest colour.
int kyMenuLabelPixels(const KyProgramScreen& run)
{
    const QRect bar(run.window.left(), run.window.top(), std::min(400, run.window.width()), 20);
    std::map<QRgb, int> colours;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            ++colours[run.screen.pixel(x, y)];
    if (colours.empty())
        return 0;
    const QRgb background =
        std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    int contrasting = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            contrasting += std::abs(kyBrightness(run.screen.pixel(x, y)) - kyBrightness(background)) > 80;
    return contrasting;
}

// The window's rectangle of a screenshot as its own picture, cut by ImageMagick.
QString kyCutWindow(const KyProgramScreen& run, const QString& name)
{
    const QString cut = run.home + QLatin1Char('/') + name;
    kyTool(QStringLiteral("convert"), {run.home + QStringLiteral("/screen.png"), QStringLiteral("-crop"),
                                       QStringLiteral("%1x%2+%3+%4")
                                           .arg(run.window.width())
                                           .arg(run.window.height())
                                           .arg(run.window.left())
                                           .arg(run.window.top()),
                                       QStringLiteral("+repage"), cut});
    return cut;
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
    const QPoint centre(report.at(0).toInt(), report.at(1).toInt());
    // Painted once two screenshots in a row are alike.
    QImage screen = kyScreenshot(home + QStringLiteral("/screen.png"));
    QElapsedTimer clock;
    clock.start();
    for (QImage last; clock.elapsed() < 30000 && screen != last;) {
        last = screen;
        screen = kyScreenshot(home + QStringLiteral("/screen.png"));
    }
    program.closeWriteChannel();
    program.waitForFinished(20000);
    ASSERT_FALSE(screen.isNull());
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
    EXPECT_GE(kyMenuLabelPixels(broken), 20);
}

TEST(KyStyleScreens, KavStudioStartsInTheShippedDefaultStyle)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    // The compiled file as the build made it, under the name the setting has by default.
    const QByteArray shipped =
        KyTestHome::readFile(KyTestHome::buildHome() + QStringLiteral("/resources/style/Default.style"));
    ASSERT_FALSE(shipped.isEmpty());
    const KyProgramScreen styled = kyRunKavStudio(QStringLiteral("default"), QStringLiteral("Default"), shipped, {});
    ASSERT_FALSE(styled.screen.isNull());
    ASSERT_TRUE(styled.window.isValid());
    EXPECT_TRUE(styled.log.contains(QStringLiteral("Reading style definition ") + styled.home
                                    + QStringLiteral("/resources/style/Default.style")))
        << styled.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(styled.log.contains(QStringLiteral("style definition Default")));
    for (const QString& line : styled.log)
        EXPECT_FALSE(line.startsWith(QStringLiteral("WARNING:")) && line.contains(QStringLiteral("style definition"),
                                                                                  Qt::CaseInsensitive))
            << line.toStdString();

    // A name that names no definition: the base style draws.
    const KyProgramScreen plain = kyRunKavStudio(QStringLiteral("fallback"), QStringLiteral("NoSuch"), {}, {});
    ASSERT_FALSE(plain.screen.isNull());
    ASSERT_TRUE(plain.window.isValid());
    ASSERT_EQ(plain.window.size(), styled.window.size());
    const QString a = kyCutWindow(styled, QStringLiteral("window.png"));
    const QString b = kyCutWindow(plain, QStringLiteral("window.png"));
    QProcess compare;
    compare.start(QStringLiteral("compare"),
                  {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"), QStringLiteral("2%"), a, b,
                   QStringLiteral("null:")});
    ASSERT_TRUE(compare.waitForFinished(30000));
    bool ok = false;
    const qint64 differing = QString::fromLocal8Bit(compare.readAllStandardError()).trimmed().toLongLong(&ok);
    ASSERT_TRUE(ok);
    const qint64 pixels = qint64(styled.window.width()) * styled.window.height();
    EXPECT_GE(differing * 10, pixels) << differing << " of " << pixels;
    // The same count by python, from the two pictures.
    QString error;
    const QString counted = KyStyleTest::python(QStringLiteral("kyimagediff.py"), {a, b, QStringLiteral("2")}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_LE(std::abs(counted.trimmed().toLongLong() - differing), pixels / 1000) << counted.toStdString();

    // Both draw the menu bar's labels.
    EXPECT_GE(kyMenuLabelPixels(styled), 20);
    EXPECT_GE(kyMenuLabelPixels(plain), 20);
}
