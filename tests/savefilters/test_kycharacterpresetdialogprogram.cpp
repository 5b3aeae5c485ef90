// The character preset's options page seen from outside: KavStudio on an X server of the test's
// own shows it when a RunOnce script saves a prop with the options dialog on; the page is found,
// shot and accepted with Return, and the preset holds what the page had checked.
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <iostream>

#include "kytreepaths.h"

namespace {

// Starts a command-line tool and waits for it to end. A tool that cannot be started, runs longer
// than 20 seconds, crashes or exits with a code other than 0 gives a null string; otherwise its
// standard output comes back trimmed. Both callers drop the result, so a failed tool shows up in
// the checks that follow.
QString kyDialogProgramTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is also false when the tool never started. It stands first because exit
    // status and exit code mean something only once the process has ended.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(KyCharacterPresetDialogProgram, ThePageShowsTheSelectedSurfaceCheckedAndReturnSavesIt)
{
    // Declared before the program so that it is destroyed after it: locals go in reverse order,
    // and the program needs its display until it has ended.
    KyPrivateXServer server;
    ASSERT_TRUE(server.start());
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("characterdialog"));
    QDir().mkpath(home + QStringLiteral("/plugins"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_SAVEFILTERS_PLUGIN), home + QStringLiteral("/plugins/kysavefilters.so")));
    const QString preset = home + QStringLiteral("/vase.ks");
    // Both materials sit on the same shape and glaze alone is selected, so a difference between
    // them in the preset comes from the selection. The finally block quits the program even when a
    // line of the script throws.
    ASSERT_TRUE(KyTestHome::writeFile(
        home + QStringLiteral("/resources/RunOnce/character.ks"),
        QStringLiteral("try{\n"
                       "var s = App.getAppSettingsMgr();\n"
                       "s.pushPath( \"FileIODialog\" ); s.setBoolValue( \"KyCharacterFilter\", true ); s.popPath();\n"
                       "var vase = new KyNode(); vase.objectName = \"vase\";\n"
                       "var object = new KyObject(); vase.setObject( object );\n"
                       "var shape = new KyPolyShape(); object.addShape( shape );\n"
                       "var glaze = new KyDefaultMaterial(); glaze.setName( \"glaze\" ); shape.addMaterial( glaze );\n"
                       "var base = new KyDefaultMaterial(); base.setName( \"base\" ); shape.addMaterial( base );\n"
                       "glaze.select( true );\n"
                       "Scene.addNode( vase );\n"
                       "Scene.setPrimarySelection( vase );\n"
                       "App.log( \"saved \" + App.getSaveFilterMgr().writeFile( 1, %1, \"KyCharacterFilter\" ) );\n"
                       "}\n"
                       "finally{\n"
                       "    App.quit();\n"
                       "}\n")
            .arg(KyApp::scriptLiteral(preset))
            .toUtf8()));
    // Shown for real: no answers queued for the program's boxes and dialogs.
    const std::unique_ptr<QProcess> program =
        KyTestProgram::start(home, {}, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("KY_MESSAGE_ANSWERS=")});
    ASSERT_NE(program, nullptr);
    const QString log = home + QStringLiteral("/log.txt");
    const QString window = KyTestProgram::findWindow(*program, QStringLiteral("^Save Character Preset Options$"));
    ASSERT_FALSE(window.isEmpty()) << KyTestHome::readFile(log).toStdString();
    KyTestProgram::idle(*program, 1000);
    ASSERT_TRUE(KyTestProgram::focusWindow(*program, window));

    const QString shot = QDir::current().absoluteFilePath(QStringLiteral("character_preset_options.png"));
    // The result of import is not looked at, so a picture left by an earlier run would pass for
    // this one if the tool failed.
    QFile::remove(shot);
    kyDialogProgramTool(QStringLiteral("import"), {QStringLiteral("-window"), window, shot});
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << shot.toStdString();
    EXPECT_GE(image.width(), 400) << "at least 400 by 400";
    EXPECT_GE(image.height(), 400);
    QSet<QRgb> colours;
    // Every second pixel of every second row is enough: a window of 400 by 400 gives 200 * 200 =
    // 40000 samples, and a page that stayed blank would yield a single colour.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8) << "a page with its groups and lists on it: " << shot.toStdString();
    std::cout << "screenshot of the page: " << shot.toStdString() << std::endl;

    // With no window named, xdotool sends the key to the one that has the focus, hence
    // focusWindow() above.
    kyDialogProgramTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("saved 0"), 30000)) << KyTestHome::readFile(log).toStdString();
    // A program that hangs is killed and waited for before FAIL() leaves the test, so the preset
    // is not judged after a run that did not end.
    if (program->state() != QProcess::NotRunning && !program->waitForFinished(30000)) {
        program->kill();
        program->waitForFinished(5000);
        FAIL() << "the program did not quit";
    }
    const QString code = QString::fromUtf8(KyTestHome::readFile(preset));
    EXPECT_TRUE(code.contains(QStringLiteral("\t\t\tcase \"glaze\":\n"))) << "checked, as it is selected in the scene";
    EXPECT_FALSE(code.contains(QStringLiteral("case \"base\":"))) << "not selected, so not checked";
    EXPECT_FALSE(code.contains(QStringLiteral("case sSkeleton:"))) << "nothing of the pose was checked";
}
