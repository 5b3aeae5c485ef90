// The progress dialog as the X server sees it: its size, Escape without Cancel, and the dialog
// of KavStudio itself during a long operation of a run-once script.
#include "kytesthome.h"
#include "kyprivatexserver.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <gtest/gtest.h>

namespace {

QString kyRunTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// "Width", "Height" and "Map State" of a window, as xwininfo reports them.
QString kyWindowInfo(const QString& info, const char* field)
{
    const QRegularExpression re(QStringLiteral("^\\s*%1:\\s*(\\S+)").arg(QLatin1String(field)),
                                QRegularExpression::MultilineOption);
    return re.match(info).captured(1);
}

struct KyShownDialog
{
    QProcess program;
    QString window;

    explicit KyShownDialog(const QStringList& arguments)
    {
        program.start(KyTestHome::binaryDir() + QStringLiteral("/tests/bin/ky_progress_window"), arguments);
        if (program.waitForStarted(10000) && program.waitForReadyRead(30000))
            window = QString::fromLatin1(program.readLine()).trimmed();
    }
    ~KyShownDialog()
    {
        program.closeWriteChannel();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    // xwininfo once the window is mapped.
    QString info()
    {
        QString text;
        QElapsedTimer clock;
        clock.start();
        do {
            text = kyRunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
            if (kyWindowInfo(text, "Map State") == QLatin1String("IsViewable"))
                break;
            QThread::msleep(100);
        } while (clock.elapsed() < 20000);
        return text;
    }
};

} // namespace

TEST(KyProgressWindow, TheXServerSeesTheSizeOfTheRowsShown)
{
    struct Case {
        QStringList arguments;
        const char* height;
    };
    for (const Case& c : {Case{{QStringLiteral("times")}, "148"}, Case{{}, "76"}}) {
        KyShownDialog dialog(c.arguments);
        ASSERT_FALSE(dialog.window.isEmpty()) << QString::fromLocal8Bit(dialog.program.readAllStandardError()).toStdString();
        const QString info = dialog.info();
        EXPECT_EQ(kyWindowInfo(info, "Map State"), QStringLiteral("IsViewable")) << info.toStdString();
        EXPECT_EQ(kyWindowInfo(info, "Width"), QStringLiteral("250")) << info.toStdString();
        EXPECT_EQ(kyWindowInfo(info, "Height"), QLatin1String(c.height)) << info.toStdString();
    }
}

TEST(KyProgressWindow, EscapeWithoutCancelLeavesTheWindowUp)
{
    // Keys typed into the focused window, on a server of their own: on the shared one another test's
    // dialog can take the focus between the focus and the key, and the key would close it.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    KyShownDialog dialog({QStringLiteral("times")});
    ASSERT_FALSE(dialog.window.isEmpty());
    ASSERT_EQ(kyWindowInfo(dialog.info(), "Map State"), QStringLiteral("IsViewable"));
    kyRunTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog.window});
    kyRunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), dialog.window, QStringLiteral("Escape")});
    ASSERT_TRUE(dialog.program.waitForReadyRead(20000)) << "the key reached the dialog";
    EXPECT_EQ(QString::fromLatin1(dialog.program.readLine()).trimmed(), QStringLiteral("escape"));
    QThread::msleep(300);
    const QString info = kyRunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), dialog.window});
    EXPECT_EQ(kyWindowInfo(info, "Map State"), QStringLiteral("IsViewable")) << info.toStdString();
    EXPECT_EQ(dialog.program.state(), QProcess::Running);
}

TEST(KyProgressWindow, KavStudioShowsItsProgressDialogWithoutCaptionBesideTheMainWindow)
{
    // Keys typed into the focused window, on a server of their own: on the shared one another test's
    // dialog can take the focus between the focus and the key, and the key would close it.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("progress"));
    // Once the program runs, a long operation that ends when cancelled (or after a minute).
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/long.ks"),
                                      "App.setupWizardComplete.connect(function () {\n"
                                      "    App.startProgress(\"Long operation\", 1000000000, true, true);\n"
                                      "    App.log(\"operation started\");\n"
                                      "    var start = Date.now();\n"
                                      "    while (!App.progressIsCancelled() && Date.now() - start < 60000)\n"
                                      "        App.stepProgress(1);\n"
                                      "    App.log(\"operation ended \" + App.progressIsCancelled());\n"
                                      "    App.finishProgress();\n"
                                      "    App.quit();\n"
                                      "});\n"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KY_MESSAGE_ANSWERS"), QString());
    program.setProcessEnvironment(env);
    program.start(home + QStringLiteral("/KavStudio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The program's visible windows: the main window by its caption, and the dialog, which has
    // none: the X server knows it by the application's name (its WM_NAME stays empty).
    QString dialog;
    QString tree;
    QElapsedTimer clock;
    clock.start();
    const QString pid = QString::number(program.processId());
    while (dialog.isEmpty() && clock.elapsed() < 60000 && program.state() == QProcess::Running) {
        const QStringList windows =
            kyRunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        tree = kyRunTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        for (const QString& id : windows) {
            const QString hex = QStringLiteral("0x%1").arg(id.toULongLong(), 0, 16);
            const QRegularExpression line(QStringLiteral("^\\s*%1 \"([^\"]*)\": \\(\"([^\"]*)\" \"[^\"]*\"\\)\\s+(\\d+)x(\\d+)")
                                              .arg(QRegularExpression::escape(hex)),
                                          QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = line.match(tree);
            // No caption of its own: the X server knows it by the application's name.
            if (m.hasMatch() && m.captured(1) == m.captured(2) && m.captured(3) == QLatin1String("250"))
                dialog = id;
        }
        if (dialog.isEmpty())
            QThread::msleep(200);
    }
    EXPECT_FALSE(dialog.isEmpty()) << tree.toStdString() << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    EXPECT_TRUE(tree.contains(QRegularExpression(QStringLiteral("\"KAV Studio 2[^\"]*\": \\("))))
        << "the main window beside it\n" << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("\"Progress\""))) << tree.toStdString();

    // Escape while Cancel shows cancels the operation, which then ends the program.
    if (!dialog.isEmpty()) {
        kyRunTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        kyRunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), dialog, QStringLiteral("Escape")});
    }
    const bool ended = program.waitForFinished(90000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitCode(), 0);
    const QString log = QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("operation started"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("operation ended true"))) << log.toStdString();
}
