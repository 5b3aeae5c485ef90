// A script dialog of the KavStudio program seen from outside: found, typed into and shot on an X
// server of the test's own, as a user meets it.
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The standard output of an X tool run on the test's display; empty when it failed.
QString kyScriptProgramTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The dialog: its caption, a label, a line edit and the buttons OK (the default) and Cancel in a
// grid. What was typed and how the dialog ended go to the log.
const char* const kyProbeScript =
    "var d = new Dialog(); d.caption = 'Probe';\n"
    "var g = new GridLayout(d); g.margin = 8; g.spacing = 6;\n"
    "var l = new Label(d); l.text = 'Name:'; g.addWidget(l, 0, 0);\n"
    "var e = new LineEdit(d); l.setBuddy(e); g.addMultiCellWidget(e, 0, 0, 1, 2);\n"
    "var ok = new PushButton(d); ok.text = 'OK'; ok.default = true; g.addWidget(ok, 1, 1);\n"
    "var cancel = new PushButton(d); cancel.text = 'Cancel'; g.addWidget(cancel, 1, 2);\n"
    "d.setAcceptButton(ok); d.setRejectButton(cancel);\n"
    "var accepted = d.exec();\n"
    "App.log(e.text + ' ' + accepted);\n"
    "App.quit();\n";

} // namespace

TEST(KavStudioScriptDialog, ADialogOfARunOnceScriptIsTypedIntoAndAcceptedWithReturn)
{
    KyPrivateXServer server;
    ASSERT_TRUE(server.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("probe"));
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/probe.ks"), kyProbeScript));
    // Shown for real: no answers queued for the program's boxes and dialogs.
    const std::unique_ptr<QProcess> program =
        KyTestProgram::start(home, {}, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("KY_MESSAGE_ANSWERS=")});
    ASSERT_NE(program, nullptr);
    const auto idle = [&program](int ms) { KyTestProgram::idle(*program, ms); };

    const QString window = KyTestProgram::findWindow(*program, QStringLiteral("^Probe$"));
    ASSERT_FALSE(window.isEmpty()) << QString::fromUtf8(KyTestHome::readFile(home + QStringLiteral("/log.txt"))).toStdString();

    // Without a window manager the keys go where the focus is put, once the toolkit has set the
    // window up.
    idle(1000);
    ASSERT_TRUE(KyTestProgram::focusWindow(*program, window));
    kyScriptProgramTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"),
                                                    QStringLiteral("hello")});
    // The typed text reaches the screen before the shot.
    idle(500);
    // Kept beside the test program, for a reader to look at after the run.
    const QString shot = QDir::current().absoluteFilePath(QStringLiteral("script_dialog_probe.png"));
    QFile::remove(shot);
    kyScriptProgramTool(QStringLiteral("import"), {QStringLiteral("-window"), window, shot});
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << shot.toStdString();
    EXPECT_GE(image.width(), 100);
    EXPECT_GE(image.height(), 40);
    // A dialog with text and buttons on it, not an empty or black window.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8) << shot.toStdString();
    std::cout << "screenshot of the dialog: " << shot.toStdString() << std::endl;

    kyScriptProgramTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    const QString log = home + QStringLiteral("/log.txt");
    EXPECT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("hello true"), 30000))
        << KyTestHome::readFile(log).toStdString();
    if (program->state() != QProcess::NotRunning && !program->waitForFinished(30000)) {
        program->kill();
        program->waitForFinished(5000);
        FAIL() << "the program did not quit";
    }
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
}
