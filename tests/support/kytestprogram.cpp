/*
 * Starts programs for tests in two ways. run() and runOnVirtualDisplay() go through runProgram(),
 * which waits for the end and collects exit state, output and log; start() hands back a live
 * process, which waitForLogLine(), findWindow(), focusWindow() and idle() then work with. Those
 * helpers poll against a clock and keep handling the process between looks, as its state and pipes
 * are served only while something waits on it or an event loop runs.
 */
#include "kytestprogram.h"

#include "kytesthome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <csignal>
#include <unistd.h>

KyProgramRun KyTestProgram::run(const QString& home, const QStringList& arguments,
                                const QStringList& extraEnvironment, int timeoutMs)
{
    // The log is whatever log.txt holds afterwards, so one left by an earlier run in the same home
    // is read too if the program does not replace it.
    return runProgram(home + QStringLiteral("/KavStudio"), arguments, extraEnvironment, timeoutMs,
                      home + QStringLiteral("/log.txt"));
}

namespace {

// The test's own environment with the extra entries ("NAME=value"; "NAME=" removes NAME).
QProcessEnvironment kyTestProgramEnvironment(const QStringList& extraEnvironment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : extraEnvironment) {
        // Split at the first sign, so "A=b=c" sets A to "b=c"; an entry without one is skipped.
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = entry.left(eq);
        const QString value = entry.mid(eq + 1);
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    return env;
}

} // namespace

KyProgramRun KyTestProgram::runOnVirtualDisplay(const QString& home, const QStringList& arguments,
                                                const QStringList& extraEnvironment, int timeoutMs)
{
    const QStringList serverArguments = QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                                    QStringLiteral("-screen 0 1280x1024x24 +extension GLX -noreset"),
                                                    home + QStringLiteral("/KavStudio")}
                                        + arguments;
    // The removal stands first, so a QT_QPA_PLATFORM entry in extraEnvironment still takes effect.
    const QStringList environment = QStringList{QStringLiteral("QT_QPA_PLATFORM=")} + extraEnvironment;
    KyProgramRun result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt has the full timeoutMs: with 60000, three attempts may take some three
        // minutes.
        result = runProgram(QStringLiteral("xvfb-run"), serverArguments, environment, timeoutMs,
                            home + QStringLiteral("/log.txt"));
        // Any other outcome, good or bad, is the result; after the third attempt even this failure
        // is returned.
        if (!result.standardError.contains(QLatin1String("Xvfb failed to start")))
            break;
    }
    return result;
}

KyProgramRun KyTestProgram::runProgram(const QString& program, const QStringList& arguments,
                                       const QStringList& extraEnvironment, int timeoutMs,
                                       const QString& logPath)
{
    KyProgramRun result;
    QProcess process;
    process.setProcessEnvironment(kyTestProgramEnvironment(extraEnvironment));
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        // A program that did not start leaves exitCode at -1 and crashed false, with the reason in
        // standardError.
        result.standardError = process.errorString();
        return result;
    }
    // Waiting also takes the output into QProcess's buffers, so a talkative program does not block
    // on a full pipe.
    if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = true;
        // A killed program ends as a CrashExit, so a run that timed out usually has crashed set
        // too: look at timedOut first.
        process.kill();
        process.waitForFinished(5000);
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    if (!logPath.isEmpty())
        result.log = QString::fromUtf8(KyTestHome::readFile(logPath));
    return result;
}

QString KyTestProgram::nodeCheck(const QString& path)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // Only an empty text means success, so a missing node reads as a failure.
    if (node.isEmpty())
        return QStringLiteral("no node");
    const QString copy = path + QStringLiteral(".js");
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return QStringLiteral("no copy");
    QProcess check;
    check.start(node, {QStringLiteral("--check"), copy});
    const bool finished = check.waitForFinished(60000);
    QFile::remove(copy);
    // A node that hangs or dies must not read as a file that parses.
    if (!finished || check.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("node did not finish");
    if (check.exitCode() == 0)
        return QString();
    const QString said = QString::fromUtf8(check.readAllStandardError());
    // A silent failure still has to give a text, or it would pass for success.
    return said.isEmpty() ? QStringLiteral("node exited with %1").arg(check.exitCode()) : said;
}

QStringList KyTestProgram::lines(const QString& log)
{
    QStringList lines = log.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty piece, which goes; blank lines further up stay.
    // An empty log gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::unique_ptr<QProcess> KyTestProgram::start(const QString& home, const QStringList& arguments,
                                               const QStringList& extraEnvironment, const QList<int>& ignoredSignals)
{
    // The caller owns the process, and destroying a QProcess kills a program that is still
    // running.
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(kyTestProgramEnvironment(extraEnvironment));
    // Whatever the test runner did with them: the child's own, before it runs the program.
    process->setChildProcessModifier([ignoredSignals]() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int stop : {SIGTERM, SIGINT, SIGHUP}) {
            sigaddset(&stops, stop);
            // Ignored and default actions both survive the exec, so the program begins with
            // exactly these.
            std::signal(stop, ignoredSignals.contains(stop) ? SIG_IGN : SIG_DFL);
        }
        // The signal mask is inherited as well: a stop signal the runner had blocked would
        // otherwise stay pending and never reach the program.
        sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    });
    process->start(home + QStringLiteral("/KavStudio"), arguments);
    if (!process->waitForStarted(10000))
        return nullptr;
    return process;
}

bool KyTestProgram::waitForLogLine(QProcess& process, const QString& logPath, const QString& line, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Looked at before the log, so that the lines of a program that has just ended count.
        const bool ended = process.state() == QProcess::NotRunning;
        if (lines(QString::fromUtf8(KyTestHome::readFile(logPath))).contains(line))
            return true;
        if (ended || clock.elapsed() >= timeoutMs)
            return false;
        // Serves as the pause between looks and lets QProcess notice the end, without which
        // state() would not change here. Output stays buffered for the test to read.
        process.waitForFinished(50);
    }
}

namespace {

// The standard output of an xdotool run; empty when it failed.
QString kyTestProgramXdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // A tool that could not be started also ends up here, as the wait fails.
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QString();
    // Trimmed so that focusWindow() can compare the id without its line end.
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

} // namespace

void KyTestProgram::idle(QProcess& process, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (process.state() == QProcess::Running && waited.elapsed() < ms) {
        // Returns early when output comes, hence the loop. The lower bound matters: with ms 200
        // and 201 elapsed by now the difference is -1, which QProcess takes as no time limit.
        process.waitForReadyRead(std::max<int>(1, ms - int(waited.elapsed())));
        // What arrives here is thrown away; a test that needs the output cannot read it
        // afterwards.
        process.readAllStandardOutput();
        process.readAllStandardError();
    }
}

QString KyTestProgram::findWindow(QProcess& process, const QString& titlePattern)
{
    QString window;
    QElapsedTimer clock;
    clock.start();
    while (window.isEmpty() && process.state() == QProcess::Running && clock.elapsed() < 60000) {
        // With --all a window has to match the process, the title and visibility together;
        // otherwise one match would do. The ids come one per line, and the first is taken.
        window = kyTestProgramXdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--pid"), QString::number(process.processId()),
                                       QStringLiteral("--name"), titlePattern})
                     .section(QLatin1Char('\n'), 0, 0);
        if (window.isEmpty())
            idle(process, 200);
    }
    return window;
}

bool KyTestProgram::focusWindow(QProcess& process, const QString& window)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        kyTestProgramXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        // The answer of getwindowfocus decides, not the result of the call before. Both are text,
        // so window must be written as xdotool prints it, as findWindow() returns it. The clock is
        // read between tries, so a slow tool call can stretch the wait.
        if (kyTestProgramXdotool({QStringLiteral("getwindowfocus")}) == window)
            return true;
        // The program's output keeps flowing before the next try.
        idle(process, 300);
    }
    return false;
}

int KyTestProgram::execUntilInputCloses()
{
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, QCoreApplication::instance(), [&input]() {
        char buffer[64];
        // Zero is the end of the input and a negative value an error; both end the loop. Bytes
        // that do arrive are read and dropped, or the notifier would fire for them again.
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            // A closed input stays readable, so the notifier would go on firing until the loop is
            // left.
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
