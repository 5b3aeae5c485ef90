// The KavStudio program itself, started from a home folder of its own.
#include "kyapptestcore.h"
#include "kyappupdateserver.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "general/kyscript.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Starts KavStudio as a process of its own and judges it by what it leaves outside: exit code,
// log, settings, files and windows. A test makes a home folder, puts scripts into RunOnce or
// StartupScript.ks, and either runs the program to its end with KyTestProgram::run or holds it
// with start, to watch it and stop it by a signal through kyAppStopWith. The scripts answer
// through App.log, and kyAppExpectInOrder checks that their lines and the program's come in the
// right order. A started program stays up until something ends it, which is why this script calls
// App.quit.
const char kyAppQuitScript[] = "App.log(\"marker \" + App.isRunning());\nApp.quit();\n";

// A program home whose RunOnce folder ends the run as soon as the loop starts.
QString kyAppProgramHome(const QString& name, const QByteArray& runOnce = kyAppQuitScript)
{
    const QString home = KyTestHome::makeProgramHome(name);
    // An empty runOnce still makes quit.ks, but as a script that does nothing; the caller must
    // then end the run in another way.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/quit.ks"), runOnce);
    return home;
}

// Lines of a /proc/meminfo style text: the value of name in kB.
quint64 kyAppMemInfoKb(const QString& name)
{
    const QStringList lines = KyTestProgram::lines(QString::fromLatin1(KyTestHome::readFile(QStringLiteral("/proc/meminfo"))));
    for (const QString& line : lines) {
        // The colon is compared too, so that asking for "Active" does not find "Active(anon)".
        // From "MemTotal:   16384 kB" the name and colon are dropped, the blanks reduced to single
        // ones, and the first word, 16384, is returned.
        if (line.startsWith(name + QLatin1Char(':')))
            return line.mid(name.size() + 1).simplified().split(QLatin1Char(' ')).first().toULongLong();
    }
    // A name that is not listed, or a file that could not be read, gives 0.
    return 0;
}

// Checks that each expected line comes after the one before it.
void kyAppExpectInOrder(const QStringList& lines, const QStringList& expected)
{
    // Index of the last line found, -1 before the first. Each search starts one after it, so a
    // single log line cannot meet two expectations.
    qsizetype at = -1;
    for (const QString& line : expected) {
        qsizetype next = -1;
        for (qsizetype i = at + 1; i < lines.size() && next < 0; ++i) {
            // An expected line that ends in "*" is compared only by its beginning: "Locale: *"
            // accepts whatever follows "Locale: ". Without the star the whole line must be equal.
            if (line.endsWith(QLatin1Char('*')) ? lines.at(i).startsWith(line.chopped(1)) : lines.at(i) == line)
                next = i;
        }
        EXPECT_GE(next, 0) << "missing or out of order: " << line.toStdString();
        // A missing line leaves at where it was, so the lines after it are still looked for and
        // one gap does not make all the others fail.
        if (next >= 0)
            at = next;
    }
}

} // namespace

// Takes one plain run through all its traces: the start-up block in order, its memory and disk
// figures against those of the system, the end of the log and the settings.
TEST(KavStudio, FreshStartRunsTheRunOnceScriptAndQuitsWithItsLogAndSettings)
{
    const QString home = kyAppProgramHome(QStringLiteral("fresh"));
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(QDir(home + QStringLiteral("/resources/RunOnce")).entryList(QDir::Files).isEmpty());

    const QStringList lines = KyTestProgram::lines(run.log);
    const QString temp = home + QStringLiteral("/temp");
    // "marker false" comes before "KAV Studio Started": the RunOnce script runs while
    // App.isRunning() is still false, and its App.quit lets start-up finish before the run ends.
    kyAppExpectInOrder(lines, {QStringLiteral("+++++++++++++++ KAV Studio 2.0.0.16  starting +++++++++++++++++"),
                               QStringLiteral("KAV Studio Raw Version: 33554448"),
                               QStringLiteral("Qt Version: ") + QLatin1String(qVersion()),
                               QStringLiteral("Running on Linux *"),
                               QStringLiteral("Total Physical Memory: *"),
                               QStringLiteral("Available Physical Memory: *"),
                               QStringLiteral("Total Virtual Memory: *"),
                               QStringLiteral("Available Virtual Memory: *"),
                               QStringLiteral("Current Memory Usage: *"),
                               QStringLiteral("Temp folder: ") + temp,
                               QStringLiteral("\tTotal temp disk size: *"),
                               QStringLiteral("Locale: *"),
                               QStringLiteral("No translator found."),
                               QStringLiteral("Creating managers"),
                               QStringLiteral("Loading plugins:"),
                               QStringLiteral("Creating interface"),
                               QStringLiteral("marker false"),
                               QStringLiteral("Started in: ") + home,
                               QStringLiteral("KAV Studio Started"),
                               QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------")});
    ASSERT_FALSE(lines.isEmpty());
    // The log closes with a line that holds only "~", the kind of line the trimming at a later
    // exit looks for.
    EXPECT_EQ(lines.last(), QStringLiteral("~"));
    // findLine gives a negative index for a line that is not there.
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("Warning: Display color depth is less than 32 bits!")), 0);
    EXPECT_FALSE(run.log.contains(QLatin1String("Your display must be set to 32-bit color")));

    // The memory and disk lines agree with the kernel's figures.
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Total Physical Memory: "))) {
            // The kernel counts in kB and the log in bytes, hence the 1024; the shift by 20 then
            // gives whole Mb, rounded down. For example, 16384000 kB are 16777216000 bytes, or
            // 16000 Mb.
            const quint64 bytes = kyAppMemInfoKb(QStringLiteral("MemTotal")) * 1024;
            EXPECT_EQ(line, QStringLiteral("Total Physical Memory: %1 Mb (%2)").arg(bytes >> 20).arg(bytes));
        }
        if (line.startsWith(QLatin1String("Current Memory Usage: ")))
            EXPECT_TRUE(line.endsWith(QLatin1Char('%')));
        if (line.startsWith(QLatin1String("\tTotal temp disk size: "))) {
            // With these options df prints a heading and one number, the size in bytes, so the
            // last line of its output is the figure wanted.
            const KyProgramRun df = KyTestProgram::runProgram(QStringLiteral("df"),
                                                              {QStringLiteral("-B1"), QStringLiteral("--output=size"), temp},
                                                              {}, 10000);
            const quint64 total = KyTestProgram::lines(df.standardOutput).last().trimmed().toULongLong();
            // Only the total is compared. The free space after "Available: " may change between
            // the run and the call of df.
            EXPECT_TRUE(line.startsWith(QStringLiteral("\tTotal temp disk size: %1 Mb, Available: ").arg(total / 1048576)))
                << line.toStdString();
        }
    }
    // The line after the memory usage must be a date in Qt's text format. Stopping at i + 1 keeps
    // that line within the list even if the usage came last.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("Current Memory Usage: ")))
            EXPECT_TRUE(QDateTime::fromString(lines.at(i + 1), Qt::TextDate).isValid()) << lines.at(i + 1).toStdString();
    }

    const QStringList settings = KyAppTest::readSettingsWithPython();
    EXPECT_TRUE(settings.contains(QStringLiteral("General/CurrentVersion=33554448")));
    EXPECT_TRUE(settings.contains(QStringLiteral("General/LoadSaveDir=") + home + QStringLiteral("/content")));
}

// Two scripts act at different moments: StartupScript.ks sets the geometry, and the RunOnce script
// connects to App.starting and reports the window once that signal comes. The App.quit right after
// the connect does not keep the signal from being sent.
TEST(KavStudio, MainWindowIsShownWhenTheRunStartsWhereTheConfigurationScriptPutIt)
{
    const QString home = kyAppProgramHome(
        QStringLiteral("window"),
        "App.starting.connect(function() {\n"
        "    App.log(\"window shown \" + MainWindow.visible + \" \" + MainWindow.width + \"x\" + MainWindow.height);\n"
        "});\nApp.quit();\n");
    // Position 30, 40 and size 640 by 480; of these only the size is checked, through the line the
    // handler logs.
    KyTestHome::writeFile(home + QStringLiteral("/StartupScript.ks"), "MainWindow.setGeometry( 30, 40, 640, 480 );\n");
    const KyProgramRun run = KyTestProgram::run(home);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GE(KyAppTest::findLine(KyTestProgram::lines(run.log), QStringLiteral("window shown true 640x480")), 0);
    // The window starts maximised and was so when the quit closed it: no geometry is kept.
    EXPECT_FALSE(KyTestHome::readFile(home + QStringLiteral("/StartupScript.ks")).contains("MainWindow.setGeometry("));
}

TEST(KavStudio, ConfigurationScriptRunsAndIsReplacedAtExit)
{
    struct Case
    {
        const char* name;
        QByteArray script;
        QStringList lines;
        // Lines that must not be in the log. For the valid script that is the syntax message, for
        // the other one all signs of its having run.
        QStringList absent;
    };
    // The second script has a good line before the bad one, and "half" must still be absent: the
    // text is checked as a whole before anything in it is executed.
    const Case cases[] = {
        {"valid", "App.log(\"configured \" + App.isStarting());\n",
         {QStringLiteral("Executing startup script..."), QStringLiteral("configured true"), QStringLiteral("marker false")},
         {QStringLiteral("Invalid Syntax found in startup script, script not read.")}},
        {"syntax error", "App.log(\"half\");\nfunction (\n",
         {QStringLiteral("Invalid Syntax found in startup script, script not read."), QStringLiteral("marker false")},
         {QStringLiteral("Executing startup script..."), QStringLiteral("half")}},
    };
    for (const Case& c : cases) {
        // The name of the case also names the home folder, so "syntax error" becomes syntax_error
        // and the path has no blank.
        const QString home = kyAppProgramHome(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        KyTestHome::writeFile(home + QStringLiteral("/StartupScript.ks"), c.script);
        const KyProgramRun run = KyTestProgram::run(home);
        EXPECT_EQ(run.exitCode, 0) << c.name;
        const QStringList lines = KyTestProgram::lines(run.log);
        kyAppExpectInOrder(lines, c.lines);
        for (const QString& line : c.absent)
            EXPECT_LT(KyAppTest::findLine(lines, line), 0) << c.name << ": " << line.toStdString();
        const QByteArray written = KyTestHome::readFile(home + QStringLiteral("/StartupScript.ks"));
        // Neither of the two scripts began with this header or set a time step, so finding both
        // shows that the program wrote a new file over the old one, even over a script it could
        // not read.
        EXPECT_TRUE(written.startsWith("// KAV Studio version 2.0  filetype Startup Script\n\n")) << c.name;
        EXPECT_TRUE(written.contains("Scene.setTimeStep( 160 );")) << c.name;
        // Closed maximised, as it starts.
        EXPECT_FALSE(written.contains("MainWindow.setGeometry( ")) << c.name;
    }
}

TEST(KavStudio, RunOnceScriptsRunInNameOrderAndEveryFileIsDeleted)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("runonce"));
    const QString folder = home + QStringLiteral("/resources/RunOnce/");
    // b.ks is written before A.ks, so the order in the log cannot come from the order in which the
    // files were made. Only b.ks quits, being the last script that logs.
    KyTestHome::writeFile(folder + QStringLiteral("b.ks"), "App.log(\"run once b\");\nApp.quit();\n");
    KyTestHome::writeFile(folder + QStringLiteral("A.ks"), "App.log(\"run once A\");\n");
    KyTestHome::writeFile(folder + QStringLiteral("c.ksb"), "KAVB not readable yet");
    // Holds a script line that would work, yet must leave nothing in the log: a file with this
    // ending is deleted with the others but not run.
    KyTestHome::writeFile(folder + QStringLiteral("notes.txt"), "App.log(\"notes\");\n");
    KyTestHome::writeFile(folder + QStringLiteral("README"), "no extension");
    const KyProgramRun run = KyTestProgram::run(home);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = KyTestProgram::lines(run.log);
    kyAppExpectInOrder(lines, {QStringLiteral("run once A"), QStringLiteral("run once b")});
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("notes")), 0);
    // Hidden files are listed as well, so that a leftover whose name starts with a dot would be
    // noticed.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A KyApp in the test process writes the startup script and the program then runs it. The path has
// to survive being made a script literal, saved, parsed and logged.
TEST(KavStudio, PathsWrittenIntoTheConfigurationScriptComeBackExactly)
{
    const QString home = kyAppProgramHome(QStringLiteral("roundtrip"));
    // Quotes would end a script string early, a real line break would make it invalid, and a
    // backslash before a b would be read as a backspace if it were not escaped.
    const QString path = QStringLiteral("/scenes/\"quoted\"\\back\nslash");
    {
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        // While writeConfigScript builds the file it sends saveStateScript with the script in
        // progress, and the handler adds its own line to it.
        QObject::connect(&core.app(), &KyApp::saveStateScript, [&](KyScript* script) {
            script->addLine(QStringLiteral("App.log(\"path=\" + %1 + \"|end\");").arg(KyApp::scriptLiteral(path)));
        });
        ASSERT_TRUE(core->writeConfigScript(home + QStringLiteral("/StartupScript.ks")));
    }
    // The core without interface chose the offscreen platform for this process; the program
    // draws its views on the suite's X server.
    const KyProgramRun run = KyTestProgram::run(home, {}, {QStringLiteral("QT_QPA_PLATFORM=")});
    EXPECT_EQ(run.exitCode, 0);
    // The path contains a line break and so covers two lines of the log; it is therefore searched
    // for in the whole text and not in the list of lines.
    EXPECT_TRUE(run.log.contains(QStringLiteral("\npath=") + path + QStringLiteral("|end\n"))) << run.log.toStdString();
}

TEST(KavStudio, ScriptNamedOnTheCommandLineIsOpenedAndUnknownSwitchesKeepTheExitCode)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("arguments"));
    // The blank in the file name shows that the argument is taken whole.
    const QString script = home + QStringLiteral("/content/open me.ks");
    KyTestHome::writeFile(script, "App.log(\"opened \" + App.isRunning());\nApp.quit();\n");
    // The switch is logged as unknown and passed over. The test does not create second.kav, and
    // the exit code must be 0 all the same.
    const KyProgramRun run = KyTestProgram::run(home, {QStringLiteral("-nosplash"), script, QStringLiteral("second.kav")});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = KyTestProgram::lines(run.log);
    // "opened true" is the counterpart of "marker false": a script from the command line runs
    // after start-up, when App.isRunning() is true, whereas RunOnce scripts run before that.
    kyAppExpectInOrder(lines, {QStringLiteral("Unknown argument \"-nosplash\" passed to application."),
                               QStringLiteral("KAV Studio Started"), QStringLiteral("opened true")});
}

TEST(KavStudio, WithoutOpenGLTheStartEndsWithExitCodeOne)
{
    const QString home = kyAppProgramHome(QStringLiteral("nogl"));
    // The offscreen platform together with an empty DISPLAY leaves the program no way to OpenGL.
    const KyProgramRun run = KyTestProgram::run(home, {}, {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("DISPLAY=")});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = KyTestProgram::lines(run.log);
    // A message box is logged with its text, so a box of two lines takes two lines here, the
    // second without the "Message box" opening.
    kyAppExpectInOrder(lines, {QStringLiteral("No OpenGL available on this machine, KAV Studio can not start!"),
                               QStringLiteral("Message box \"KAV Studio\": OpenGL support is required to run KAV Studio."),
                               QStringLiteral("Please contact a video card provider to get an OpenGL-compatible graphics card"),
                               QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------"),
                               QStringLiteral("~")});
    // The home does hold the quit script, so the absence of its line shows that the start ended
    // before the RunOnce folder was reached.
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("marker false")), 0);
}

TEST(KavStudio, DisplayBelow24BitsWarnsAndTheStartGoesOn)
{
    const QString home = kyAppProgramHome(QStringLiteral("depth16"));
    // xvfb-run starts an X server with a 16-bit screen just for this program, and -a lets it pick
    // a free server number. The program goes through runProgram here because xvfb-run is the
    // command, so the path of the log has to be given as well.
    const KyProgramRun run = KyTestProgram::runProgram(
        QStringLiteral("xvfb-run"),
        {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x16 +extension GLX"),
         home + QStringLiteral("/KavStudio")},
        {QStringLiteral("DISPLAY="), QStringLiteral("QT_QPA_PLATFORM=")}, 120000, home + QStringLiteral("/log.txt"));
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // "marker false" after the text of the box shows that the start went on once the warning had
    // been given.
    kyAppExpectInOrder(KyTestProgram::lines(run.log),
                       {QStringLiteral("Warning: Display color depth is less than 32 bits!"),
                        QStringLiteral("Message box \"KAV Studio\": Your display must be set to 32-bit color to run KAV "
                                       "Studio correctly. Some functionality in"),
                        QStringLiteral("KAV Studio will not work, and you may experience instability if you run KAV "
                                       "Studio in this mode."),
                        QStringLiteral("Please change your display settings to 32-bit color and restart KAV Studio for "
                                       "full support."),
                        QStringLiteral("marker false"), QStringLiteral("~")});
}

namespace {

// Logged by an orderly exit; by this line the signal tests tell a shutdown from a sudden end.
const char kyAppExitLine[] = "--------------- KAV Studio 2.0.0.16  exited ------------------";

// Ends a started program with a signal and waits for it; false when it did not end in time.
bool kyAppStopWith(QProcess& program, int signal)
{
    // If the signal could not be sent there is no end to wait for, and the caller learns it at
    // once.
    if (::kill(pid_t(program.processId()), signal) != 0)
        return false;
    // Up to 60 seconds, since a stopped program still writes its configuration script and the rest
    // of its log before it ends.
    return program.waitForFinished(60000);
}

} // namespace

TEST(KavStudio, AStopSignalEndsTheRunAsExitDoesWithEveryLineOfTheLog)
{
    const struct
    {
        int signal;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One home for each signal, so that the files of one stop cannot pass for those of the
        // next.
        const QString home = KyTestHome::makeProgramHome(QStringLiteral("stop_") + QLatin1String(c.name));
        // This script does not quit, so the program stays up until the signal comes.
        KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/line.ks"), "App.log(\"run once line\");\n");
        const QString log = home + QStringLiteral("/log.txt");
        const QString config = home + QStringLiteral("/StartupScript.ks");
        // Makes sure that the configuration script found after the stop was written by this run.
        ASSERT_FALSE(QFileInfo::exists(config));
        const std::unique_ptr<QProcess> program = KyTestProgram::start(home);
        ASSERT_TRUE(program);
        // Short lines of a running program reach the file of their own accord, within a second.
        ASSERT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("KAV Studio Started")))
            << KyTestHome::readFile(log).toStdString();
        // Read while the program is still running, so the line cannot have got there through the
        // writing at exit.
        ASSERT_TRUE(KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(log))).contains(QStringLiteral("run once line")));
        // Stands for something the running program left in its temp folder; a stop by signal has
        // to clear it away too.
        ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/temp/left over.tmp"), "temporary"));

        ASSERT_TRUE(kyAppStopWith(*program, c.signal));
        // QProcess reports a process ended by the signal itself as a crash, so NormalExit means
        // the program caught the signal and left by its own exit.
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
        const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(log)));
        kyAppExpectInOrder(lines, {QStringLiteral("run once line"), QStringLiteral("KAV Studio Started"),
                                   QLatin1String(c.name) + QStringLiteral(" received: KAV Studio is shutting down."),
                                   QLatin1String(kyAppExitLine)});
        // The line was on disk before the stop, and emptying the buffer at exit must not write it
        // again.
        EXPECT_EQ(lines.count(QStringLiteral("run once line")), 1);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), QStringLiteral("~"));
        EXPECT_TRUE(QDir(home + QStringLiteral("/temp")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // As after Exit, the configuration script is written.
        EXPECT_TRUE(KyTestHome::readFile(config).startsWith("// KAV Studio version 2.0  filetype Startup Script\n\n"));
    }
}

TEST(KavStudio, AStopSignalTheStarterIgnoresIsLeftIgnored)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("nohup"));
    const QString log = home + QStringLiteral("/log.txt");
    // The last argument lists the signals the program starts out ignoring, as it would under
    // nohup.
    const std::unique_ptr<QProcess> program = KyTestProgram::start(home, {}, {}, {SIGHUP});
    ASSERT_TRUE(program);
    ASSERT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("KAV Studio Started")));
    ASSERT_EQ(::kill(pid_t(program->processId()), SIGHUP), 0);
    // Running out of time is the good outcome here: after two seconds the program is still up.
    EXPECT_FALSE(program->waitForFinished(2000)) << "a hang-up under nohup goes unnoticed";
    // SIGTERM was not ignored by the starter, so it still ends the run. This also shows that the
    // program had been alive all along and not merely stuck.
    ASSERT_TRUE(kyAppStopWith(*program, SIGTERM));
    EXPECT_EQ(program->exitCode(), 0);
    const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(log)));
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("SIGHUP received: KAV Studio is shutting down.")), 0);
    kyAppExpectInOrder(lines, {QStringLiteral("SIGTERM received: KAV Studio is shutting down."), QLatin1String(kyAppExitLine),
                               QStringLiteral("~")});
}

// Stops the program while it saves the same file over and over, then opens that file in a second
// run to prove the last save complete.
TEST(KavStudio, AStopSignalAmidSavesLeavesTheSceneFileWhole)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("stopsave"));
    const QString file = home + QStringLiteral("/saved.kav");
    const QString log = home + QStringLiteral("/log.txt");
    // Once the program runs, the scene plays in a loop and is saved at every frame, until the
    // program closes (and clears the scene, which sets its time once more).
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/save.ks"),
                          QStringLiteral("var cam = new KyBasicCamera();\n"
                                         "cam.objectName = \"barCam\";\n"
                                         "Scene.addNode(cam);\n"
                                         "var saves = 0;\n"
                                         "var closing = false;\n"
                                         "App.closing.connect(function () { closing = true; });\n"
                                         "Scene.timeChanged.connect(function () {\n"
                                         "    if (closing)\n"
                                         "        return;\n"
                                         "    ++saves;\n"
                                         "    App.log(\"save \" + saves + \" \" + Scene.saveScene(%1));\n"
                                         "});\n"
                                         "App.starting.connect(function () {\n"
                                         "    Scene.loopPlayback(true);\n"
                                         "    Scene.play();\n"
                                         "    App.log(\"playback ended\");\n"
                                         "});\n")
                              .arg(KyApp::scriptLiteral(file))
                              .toUtf8());
    // The platform is emptied because a KyApp made earlier in this process may have left the
    // offscreen one in the environment, while this program has to draw its views.
    const std::unique_ptr<QProcess> program = KyTestProgram::start(home, {}, {QStringLiteral("QT_QPA_PLATFORM=")});
    ASSERT_TRUE(program);
    // The fifth save makes sure that saving is well under way when the signal is sent. The 0 is
    // what saveScene returned, the value this test takes for success.
    ASSERT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("save 5 0"))) << KyTestHome::readFile(log).toStdString();
    ASSERT_TRUE(kyAppStopWith(*program, SIGTERM));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
    const QStringList lines = KyTestProgram::lines(QString::fromUtf8(KyTestHome::readFile(log)));
    // "playback ended" is logged by the line after Scene.play(), so it shows that the stop broke
    // the endless loop and let the script finish before the exit was logged.
    kyAppExpectInOrder(lines, {QStringLiteral("SIGTERM received: KAV Studio is shutting down."), QStringLiteral("playback ended"),
                               QLatin1String(kyAppExitLine), QStringLiteral("~")});
    // No save was cut short: no temporary file is left, and the next run opens the scene.
    EXPECT_EQ(QDir(home).entryList({QStringLiteral(".saved.kav.*"), QStringLiteral("saved.kav.*")},
                                   QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList());
    // The same home is used again. The program deletes RunOnce scripts once they have had their
    // turn, so save.ks is gone and open.ks is alone in the folder.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/open.ks"),
                          QStringLiteral("App.log(\"opened \" + Scene.loadScene(%1, 1));\n"
                                         "var cam = Scene.findNode(\"barCam\");\n"
                                         "App.log(\"found \" + (cam ? cam.objectName : \"nothing\"));\n"
                                         "App.quit();\n")
                              .arg(KyApp::scriptLiteral(file))
                              .toUtf8());
    const KyProgramRun run = KyTestProgram::run(home, {}, {QStringLiteral("QT_QPA_PLATFORM=")});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // Finding the camera by its name shows that the file not only opens but still has its content.
    kyAppExpectInOrder(KyTestProgram::lines(run.log), {QStringLiteral("opened 0"), QStringLiteral("found barCam")});
}

TEST(KavStudio, AScriptNamedOnTheCommandLineRunsOnceStartUpHasEnded)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("openevent"));
    const QString script = home + QStringLiteral("/opened.ks");
    ASSERT_TRUE(KyTestHome::writeFile(script, "App.log(\"opened by event\");\nApp.quit();\n"));
    // No RunOnce script is there to quit, so only opened.ks can end this run; a timeout would mean
    // that it was not executed.
    const KyProgramRun run = KyTestProgram::run(home, {script});
    ASSERT_FALSE(run.timedOut);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    kyAppExpectInOrder(KyTestProgram::lines(run.log),
                       {QStringLiteral("Creating interface"), QStringLiteral("KAV Studio Started"),
                        QStringLiteral("opened by event"),
                        QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------")});
}

// A scene whose file name is not UTF-8 opens from the command line: the name reaches the program
// as the system's bytes, which the toolkit's own conversion would turn into another name.
TEST(KavStudio, ASceneWhoseNameIsNotUtf8OpensFromTheCommandLine)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("rawname"));
    // The scene is first saved under a plain name, which a script can spell, and renamed to the
    // odd one afterwards.
    const QString saved = home + QStringLiteral("/plain.kav");
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/save.ks"),
                          QStringLiteral("var cam = new KyBasicCamera();\n"
                                         "cam.objectName = \"rawCam\";\n"
                                         "Scene.addNode(cam);\n"
                                         "App.log(\"saved \" + Scene.saveScene(%1));\n"
                                         "App.quit();\n")
                              .arg(KyApp::scriptLiteral(saved))
                              .toUtf8());
    const KyProgramRun first = KyTestProgram::run(home);
    ASSERT_FALSE(first.timedOut);
    ASSERT_GE(KyTestProgram::lines(first.log).indexOf(QStringLiteral("saved 0")), 0) << first.log.toStdString();
    // The bytes ff and fe do not occur in UTF-8, so a QString cannot carry this name there and
    // back. It is put together as bytes and given to the system's own rename.
    const QByteArray raw = QFile::encodeName(home) + QByteArray("/bad\xff\xfename.kav");
    ASSERT_EQ(::rename(QFile::encodeName(saved).constData(), raw.constData()), 0);

    // The script does not open anything itself. It waits for sceneLoaded, so the run ends by
    // itself only if the scene from the command line was loaded.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/check.ks"),
                          "Scene.sceneLoaded.connect(function () {\n"
                          "    var cam = Scene.findNode(\"rawCam\");\n"
                          "    App.log(\"opened \" + (cam ? cam.objectName : \"nothing\"));\n"
                          "    App.quit();\n"
                          "});\n");
    // The shell hands the program the bytes themselves; a test's own arguments are text.
    QByteArray octal;
    // Writes each byte as a backslash and three octal digits: "/" is 47 and becomes \057, the byte
    // ff becomes \377. uchar keeps bytes above 127 from turning negative, and the fixed three
    // digits keep a digit that follows from being read as part of the number.
    for (const char c : raw)
        octal += QByteArray("\\") + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
    // Only ASCII text passes through the arguments: $0 is the program and $1 the octal text, which
    // printf turns back into bytes. With exec the program takes the place of the shell, so the
    // exit code is the program's own.
    const KyProgramRun run = KyTestProgram::runProgram(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf \"$1\")\""), home + QStringLiteral("/KavStudio"),
         QString::fromLatin1(octal)},
        {}, 30000, home + QStringLiteral("/log.txt"));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_GE(lines.indexOf(QStringLiteral("opened rawCam")), 0) << run.log.toStdString();
    EXPECT_FALSE(std::any_of(lines.cbegin(), lines.cend(),
                             [](const QString& line) { return line.startsWith(QStringLiteral("Error reading file")); }));
}

// Damages a scene, opens it from the command line and compares the message box in the log, part by
// part, with what the reader logged about the same failure.
TEST(KavStudio, TheBoxOfAFailedOpenFromTheCommandLineNamesWhereAndWhyTheReadingFailed)
{
    // A scene the program saved, cut in half.
    const QString home = kyAppProgramHome(QStringLiteral("failedopen"), QByteArray());
    const QString scene = home + QStringLiteral("/content/cut.kav");
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/save.ks"),
                                      QStringLiteral("App.log('saved ' + Scene.saveScene(%1));\nApp.quit();\n")
                                          .arg(KyApp::scriptLiteral(scene))
                                          .toUtf8()));
    const KyProgramRun saving = KyTestProgram::run(home);
    ASSERT_FALSE(saving.timedOut);
    ASSERT_TRUE(KyTestProgram::lines(saving.log).contains(QStringLiteral("saved 0"))) << saving.log.toStdString();
    const QByteArray whole = KyTestHome::readFile(scene);
    // Half of the file is kept, so it must be long enough for the cut to fall within its content.
    ASSERT_GT(whole.size(), 200);
    ASSERT_TRUE(KyTestHome::writeFile(scene, whole.left(whole.size() / 2)));

    // The run ends once the open has failed and its box has been answered.
    ASSERT_TRUE(KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/quit.ks"),
                                      "Scene.sceneLoadFailed.connect(function () { App.quit(); });\n"));
    // The variable supplies the answer to the message box, since nobody is there to click it away.
    const KyProgramRun run = KyTestProgram::run(home, {scene}, {QStringLiteral("KY_MESSAGE_ANSWERS=0")});
    ASSERT_FALSE(run.timedOut);
    EXPECT_FALSE(run.crashed);
    const QStringList lines = KyTestProgram::lines(run.log);
    // The reader's first line in the log says where and why; the box says the same under the file.
    const QRegularExpression reader(QStringLiteral("^Error reading file %1 at offset (\\d+) \\((.+)\\): (.+)$")
                                        .arg(QRegularExpression::escape(scene)));
    QRegularExpressionMatch first;
    for (const QString& line : lines) {
        // The match is stored within the condition, so that first still has the offset, the text
        // in brackets and the reason after the loop ends.
        if ((first = reader.match(line)).hasMatch())
            break;
    }
    ASSERT_TRUE(first.hasMatch()) << run.log.toStdString();
    const qsizetype box = lines.indexOf(QStringLiteral("Message box \"Error opening file\": File : ") + scene);
    ASSERT_GE(box, 0) << run.log.toStdString();
    // The two lines after the heading are read next, so they have to exist before at is called.
    ASSERT_LT(box + 2, lines.size());
    // The box repeats the three captured parts in the same order: a reader line with "at offset
    // 120 (a): b" calls for "At offset 120 (a): b" here.
    EXPECT_EQ(lines.at(box + 1).toStdString(),
              QStringLiteral("At offset %1 (%2): %3").arg(first.captured(1), first.captured(2), first.captured(3)).toStdString());
    EXPECT_EQ(lines.at(box + 2).toStdString(),
              "An error occured while reading the file, see the log file for more details.");
}

TEST(KavStudio, AScriptReadsTheContentTreesAndCannotMakeAFolderOutsideThem)
{
    // Lies outside the program's home, so the script has to add it as a content folder before it
    // can look into it.
    const QString library = KyTestHome::path() + QStringLiteral("/mapped/library");
    QDir().mkpath(library + QStringLiteral("/people"));
    ASSERT_TRUE(KyTestHome::writeFile(library + QStringLiteral("/scene.kav"), "scene"));
    // A folder just added is the last one, hence the index of the count less one. "../escape" seen
    // from library would be a folder beside it in mapped, and addSubFolder has to refuse it.
    const QString home = kyAppProgramHome(
        QStringLiteral("contentscript"),
        QStringLiteral("var content = App.getContentMgr();\n"
                       "content.addContentDirectory(\"%1\");\n"
                       "var root = content.getContentDirectory(content.getNumContentDirectories() - 1);\n"
                       "root.getFirstFolder(); root.getFirstFile();\n"
                       "App.log(\"root \" + root.label + \" \" + root.fullPath);\n"
                       "App.log(\"escape \" + root.addSubFolder(\"../escape\"));\n"
                       "App.log(\"again \" + content.getContentDirectory(content.getNumContentDirectories() - 1).fullPath);\n"
                       "App.quit();\n")
            .arg(library)
            .toUtf8());
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // The label is "mapped", the folder above library, while fullPath names library itself. The
    // "again" line asks for the tree anew after the refusal, to see that it is still there and
    // unchanged.
    kyAppExpectInOrder(lines, {QStringLiteral("root mapped ") + library, QStringLiteral("escape false"),
                               QStringLiteral("again ") + library});
    EXPECT_FALSE(run.log.contains(QStringLiteral("Unhandled exception"))) << run.log.toStdString();
    // The false logged by the script is only what the call returned, so the disk is looked at as
    // well.
    EXPECT_FALSE(QFileInfo::exists(KyTestHome::path() + QStringLiteral("/mapped/escape")));
}

namespace {

// Whether the X server shows a window of the program with exactly this caption; windows of
// other tests on the same server do not count.
bool kyAppWindowShown(const QProcess& program, const QString& caption)
{
    QProcess search;
    // xdotool prints the ids of the windows it finds. With --all a window must match both the
    // process id and the name, where otherwise one of them would do; the caption is escaped so
    // that its characters are not taken for a pattern.
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(program.processId()), QStringLiteral("--name"),
                  QLatin1Char('^') + QRegularExpression::escape(caption) + QLatin1Char('$')});
    // No output means no such window, and a search that does not finish within 10 seconds counts
    // as not shown too.
    return search.waitForFinished(10000) && !search.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

// The check a run makes at its start, seen from outside: the bytes that reach the service, the
// window on the X server, and the day in the settings file.
TEST(KavStudio, TheStartUpUpdateCheckShowsItsWindowOnlyForATextAnswerAndIsSilentWithoutAService)
{
    const QString caption = QStringLiteral("Updates are available for KAV Studio");
    // The mode tells the test service how to answer, and only "plain" is to bring up the window.
    // In the last case the service runs just the same, but the settings do not name it, so it
    // would record any contact made in spite of that.
    const struct
    {
        const char* mode;
        bool serverSet;
        bool shown;
    } cases[] = {{"plain", true, true}, {"octet", true, false}, {"plain", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.serverSet ? " with service" : " without service"));
        KyAppUpdateServer server(QLatin1String(c.mode));
        ASSERT_GT(server.port(), 0);
        // Due: never checked, weekly.
        KyAppTest::writeSettings({QStringLiteral("UpdateServer=") + (c.serverSet ? server.address() : QString()),
                                  QStringLiteral("WebSite="), QStringLiteral("AutoUpdate=1"),
                                  QStringLiteral("LastUpdateCheck=")});
        // "plain" is used by two cases, so _set or _off is added to keep their homes apart:
        // update_plain_set and update_plain_off.
        const QString home = KyTestHome::makeProgramHome(QStringLiteral("update_") + QLatin1String(c.mode)
                                                         + (c.serverSet ? QStringLiteral("_set") : QStringLiteral("_off")));
        const QString log = home + QStringLiteral("/log.txt");
        const std::unique_ptr<QProcess> program = KyTestProgram::start(home);
        ASSERT_TRUE(program);
        ASSERT_TRUE(KyTestProgram::waitForLogLine(*program, log, QStringLiteral("KAV Studio Started")))
            << KyTestHome::readFile(log).toStdString();
        // That a window stays away can only be shown by waiting, so those cases use up their 4
        // seconds. Where one is expected, the loop ends as soon as it is seen.
        bool shown = false;
        QElapsedTimer waited;
        waited.start();
        // Long enough for the answer to arrive and its window to be mapped when there is one.
        while (waited.elapsed() < (c.shown ? 20000 : 4000) && !shown) {
            KyTestProgram::idle(*program, 200);
            shown = kyAppWindowShown(*program, caption);
        }
        EXPECT_EQ(shown, c.shown);
        // No script quits this program, so it is stopped by a signal; the records of the service
        // and the settings are read only after it has ended.
        ASSERT_TRUE(kyAppStopWith(*program, SIGTERM));
        EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();

        const QList<QJsonObject> requests = server.requests();
        // Asserted and not merely expected, because the first request is taken from the list
        // below.
        ASSERT_EQ(requests.size(), c.serverSet ? 1 : 0) << "no traffic at all without a service";
        EXPECT_EQ(server.connections(), c.serverSet ? 1 : 0) << "not even a connection without a service";
        if (c.serverSet) {
            // Every byte that reached the service, as it came: the request line, the headers and the
            // form exactly as built, not percent-encoded, and nothing after it. Of the headers the
            // toolkit adds on its own only the names are fixed: their values follow its version
            // and the locale.
            const QByteArray raw = server.rawRequests().value(0);
            // The index is that of the CR LF ending the last header; 4 more bytes pass it and the
            // blank line and reach the form.
            const qsizetype headEnd = raw.indexOf("\r\n\r\n");
            ASSERT_GT(headEnd, 0) << raw.toStdString();
            EXPECT_EQ(raw.mid(headEnd + 4).toStdString(), "versionNum=KAV Studio,33554448");
            QByteArrayList sent;
            // Each line of the head ends in CR LF, the last one's before the blank line.
            QByteArrayList lines = raw.left(headEnd + 2).split('\n');
            // The head was cut behind its last line end, so split leaves an empty piece at the
            // end, which is not a line and must not be checked as one.
            lines.removeLast();
            for (const QByteArray& line : lines) {
                EXPECT_TRUE(line.endsWith('\r')) << "a line ended by CR LF: " << line.toStdString();
                // The CR is taken off only where there is one, so a line that fails the check
                // above is not shortened as well.
                sent << line.chopped(line.endsWith('\r') ? 1 : 0);
            }
            // The program's own lines come first and in this order, before the ones Qt adds. The
            // length of 30 is that of the form: 11 for "versionNum=", 10 for "KAV Studio", 1 for
            // the comma and 8 for the digits.
            const QByteArrayList ours{"POST /redirects/studio/update/update.php HTTP/1.1",
                                      "Host: 127.0.0.1:" + QByteArray::number(server.port()),
                                      "Content-Type: application/x-www-form-urlencoded", "Content-Length: 30"};
            EXPECT_EQ(QByteArrayList(sent.mid(0, ours.size())).join('|').toStdString(), ours.join('|').toStdString());
            QByteArrayList toolkit;
            // Keeps the text before the first colon, so "Connection: Keep-Alive" leaves
            // "Connection" and the value plays no part.
            for (const QByteArray& line : sent.mid(ours.size()))
                toolkit << line.left(line.indexOf(':'));
            EXPECT_EQ(toolkit.join('|').toStdString(), "Connection|Accept-Encoding|Accept-Language|User-Agent")
                << raw.toStdString();
            const QStringList head = requests[0].value(QStringLiteral("head")).toString().split(QStringLiteral("\r\n"));
            EXPECT_EQ(head.value(0), QStringLiteral("POST /redirects/studio/update/update.php HTTP/1.1"));
            EXPECT_TRUE(head.contains(QStringLiteral("Host: 127.0.0.1:%1").arg(server.port())));
            EXPECT_TRUE(head.contains(QStringLiteral("Content-Type: application/x-www-form-urlencoded")));
            EXPECT_TRUE(head.contains(QStringLiteral("Content-Length: 30")));
            EXPECT_EQ(requests[0].value(QStringLiteral("body")).toString(), QStringLiteral("versionNum=KAV Studio,33554448"));
        }
        // Opened after the program has ended, so that it reads what the program left. The day is
        // noted only where the window was shown; after the other answer, or without a service, the
        // entry stays empty and the next start finds the check still due.
        QSettings settings(KyTestHome::settingsFile(), QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("LastUpdateCheck")).toString(),
                  c.shown ? QDate::currentDate().toString(Qt::TextDate) : QString());
    }
}
