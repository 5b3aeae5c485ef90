// A property list with two float properties as the X server's clients see it: a real pointer
// drag on the shared editor's bar changes both properties in one undo step that undoes at once.
#include "kyprivatexserver.h"
#include "kytesthome.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPoint>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <gtest/gtest.h>

namespace {

// Moves and clicks the real X pointer with xdotool over a program that runs as its own process on
// a private X server, and checks the text lines that program prints. Each test starts the server
// before the program, whose first line gives the screen points to aim at and the undo step count
// to compare with. After a pointer move the test polls the pointer position before it goes on, so
// that the program has handled one move before the next comes. A text command then fetches a state
// line, and its name=value fields are compared with the expected result.
bool kyXdotool(const QStringList& arguments)
{
    // execute() blocks until xdotool ends and gives a negative number when it cannot start or
    // crashes, so both count as failure here.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Takes the position from xdotool's "x:12 y:34" output. A timeout or output that does not match
// gives (-1, -1).
QPoint kyPointer()
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
    if (!process.waitForFinished(10000))
        return QPoint(-1, -1);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("x:(-?\\d+) y:(-?\\d+)"))
                                              .match(QString::fromLatin1(process.readAllStandardOutput()));
    return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-1, -1);
}

// Wants an exact match, so a pointer one pixel off keeps it polling until the ten seconds are
// over. Each round runs a new xdotool process.
bool kyPointerReaches(QPoint point)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (kyPointer() == point)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Finds "name=x,y" in the line: "press=12,34" gives (12, 34), and a missing name gives (-1, -1).
// The name goes into the pattern as it is, so it must hold no regular expression characters.
QPoint kyPoint(const QString& line, const QString& name)
{
    const QRegularExpressionMatch match =
        QRegularExpression(name + QStringLiteral("=(-?\\d+),(-?\\d+)")).match(line);
    return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-1, -1);
}

QString kyField(const QString& line, const QString& name)
{
    // The word boundary keeps a short name such as "a" from matching the end of a longer one, as
    // in "data=5". The value ends at the first blank, so a text with spaces comes back cut after
    // its first word.
    return QRegularExpression(QStringLiteral("\\b") + name + QStringLiteral("=(\\S*)")).match(line).captured(1);
}

// The program, with its first line read.
struct KyShownList
{
    QProcess program;
    QString ready;

    KyShownList()
    {
        // A core without interface draws offscreen unless told otherwise; this one is for the X server.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(environment);
        // When the program does not start, ready stays empty and the test's check for "ready "
        // fails.
        program.start(KyTestHome::binaryDir() + QStringLiteral("/tests/bin/ky_property_list_window"));
        if (program.waitForStarted(10000))
            ready = readLine();
    }
    ~KyShownList()
    {
        // Closing the channel gives the program the end of its input. If it has not ended 20
        // seconds later it is killed, so that it does not outlive the test.
        program.closeWriteChannel();
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    QString readLine()
    {
        QElapsedTimer clock;
        clock.start();
        // waitForReadyRead() does the reading itself, so no event loop has to run here.
        while (!program.canReadLine() && clock.elapsed() < 60000)
            program.waitForReadyRead(1000);
        return QString::fromLatin1(program.readLine()).trimmed();
    }
    // Pairs one command with the next line printed. A line the program prints unasked must be read
    // before the next command, or it would be taken for the answer.
    QString command(const char* text)
    {
        program.write(text);
        program.write("\n");
        program.waitForBytesWritten(5000);
        return readLine();
    }
};

TEST(KyPropertyListDrag, ADragOnTheBarSetsBothPropertiesInOneStepThatUndoesAtOnce)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    KyShownList shown;
    ASSERT_TRUE(shown.ready.startsWith(QStringLiteral("ready ")))
        << shown.ready.toStdString() << QString::fromLocal8Bit(shown.program.readAllStandardError()).toStdString();
    const QPoint press = kyPoint(shown.ready, QStringLiteral("press"));
    const QPoint hold = kyPoint(shown.ready, QStringLiteral("hold"));
    const int steps = kyField(shown.ready, QStringLiteral("steps")).toInt();

    ASSERT_TRUE(kyXdotool({QStringLiteral("mousemove"), QString::number(press.x()), QString::number(press.y())}));
    ASSERT_TRUE(kyPointerReaches(press)) << shown.ready.toStdString();
    ASSERT_TRUE(kyXdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // The spinner drag holds the pointer while it measures the moves.
    ASSERT_TRUE(kyPointerReaches(hold));
    // The pointer coming back to the hold point shows that the program has taken in the 50 pixels,
    // so the button can be released.
    ASSERT_TRUE(kyXdotool({QStringLiteral("mousemove"), QString::number(hold.x() + 50), QString::number(hold.y())}));
    ASSERT_TRUE(kyPointerReaches(hold));
    ASSERT_TRUE(kyXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(kyPointerReaches(press));

    const QString dragged = shown.command("state");
    const double a = kyField(dragged, QStringLiteral("a")).toDouble();
    const double scale = kyField(dragged, QStringLiteral("scale")).toDouble();
    // Without a positive scale the next check would expect 1.0, which a drag without effect would
    // pass too.
    EXPECT_GT(scale, 0.0) << dragged.toStdString();
    // Both values start at 1. At 0.02 per pixel, for example, the 50 pixels give 1 + 50 * 0.02 =
    // 2.
    EXPECT_NEAR(a, 1.0 + 50 * scale, 1e-5) << dragged.toStdString();
    EXPECT_EQ(kyField(dragged, QStringLiteral("b")).toDouble(), a) << dragged.toStdString();
    EXPECT_EQ(kyField(dragged, QStringLiteral("steps")).toInt(), steps + 1) << dragged.toStdString();
    EXPECT_EQ(kyField(dragged, QStringLiteral("caption")), QStringLiteral("Scale")) << dragged.toStdString();

    const QString undone = shown.command("undo");
    EXPECT_EQ(kyField(undone, QStringLiteral("a")).toDouble(), 1.0) << undone.toStdString();
    EXPECT_EQ(kyField(undone, QStringLiteral("b")).toDouble(), 1.0) << undone.toStdString();
    EXPECT_EQ(kyField(undone, QStringLiteral("steps")).toInt(), steps) << undone.toStdString();
}

// A double click on the editor, outside its bar, opens the numeric settings dialog over the
// editor's properties; cancelled, it changes nothing.
TEST(KyPropertyListDrag, ADoubleClickOnTheEditorOpensTheNumericSettingsDialog)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    KyShownList shown;
    ASSERT_TRUE(shown.ready.startsWith(QStringLiteral("ready ")))
        << shown.ready.toStdString() << QString::fromLocal8Bit(shown.program.readAllStandardError()).toStdString();
    const QPoint open = kyPoint(shown.ready, QStringLiteral("open"));
    ASSERT_GE(open.x(), 0) << shown.ready.toStdString();
    const int steps = kyField(shown.ready, QStringLiteral("steps")).toInt();

    ASSERT_TRUE(kyXdotool({QStringLiteral("mousemove"), QString::number(open.x()), QString::number(open.y())}));
    ASSERT_TRUE(kyPointerReaches(open));
    // The two clicks come 60 ms apart, close enough for the toolkit to join them into a double
    // click.
    ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                           QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")}));
    // This line is printed unasked when the dialog opens, so it is read here, ahead of the state
    // command.
    const QString dialog = shown.readLine();
    ASSERT_TRUE(dialog.startsWith(QStringLiteral("dialog "))) << dialog.toStdString();
    EXPECT_EQ(kyField(dialog, QStringLiteral("type")).toInt(), 0) << dialog.toStdString();
    // The title holds a space, at which kyField would cut it, so the text is searched for as a
    // whole.
    EXPECT_TRUE(dialog.contains(QStringLiteral("title=Parameter Settings name=Scale"))) << dialog.toStdString();

    const QString after = shown.command("state");
    EXPECT_EQ(kyField(after, QStringLiteral("a")).toDouble(), 1.0) << after.toStdString();
    EXPECT_EQ(kyField(after, QStringLiteral("steps")).toInt(), steps) << after.toStdString();
}

} // namespace
