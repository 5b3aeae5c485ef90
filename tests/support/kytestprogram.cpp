#include "kytestprogram.h"

#include "kytesthome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSocketNotifier>

#include <csignal>
#include <unistd.h>

KyProgramRun KyTestProgram::run(const QString& home, const QStringList& arguments,
                                const QStringList& extraEnvironment, int timeoutMs)
{
    return runProgram(home + QStringLiteral("/KavStudio"), arguments, extraEnvironment, timeoutMs,
                      home + QStringLiteral("/log.txt"));
}

namespace {

// The test's own environment with the extra entries ("NAME=value"; "NAME=" removes NAME).
QProcessEnvironment kyTestProgramEnvironment(const QStringList& extraEnvironment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : extraEnvironment) {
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

KyProgramRun KyTestProgram::runProgram(const QString& program, const QStringList& arguments,
                                       const QStringList& extraEnvironment, int timeoutMs,
                                       const QString& logPath)
{
    KyProgramRun result;
    QProcess process;
    process.setProcessEnvironment(kyTestProgramEnvironment(extraEnvironment));
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        result.standardError = process.errorString();
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = true;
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

QStringList KyTestProgram::lines(const QString& log)
{
    QStringList lines = log.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::unique_ptr<QProcess> KyTestProgram::start(const QString& home, const QStringList& arguments,
                                               const QStringList& extraEnvironment, const QList<int>& ignoredSignals)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(kyTestProgramEnvironment(extraEnvironment));
    // Whatever the test runner did with them: the child's own, before it runs the program.
    process->setChildProcessModifier([ignoredSignals]() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int stop : {SIGTERM, SIGINT, SIGHUP}) {
            sigaddset(&stops, stop);
            std::signal(stop, ignoredSignals.contains(stop) ? SIG_IGN : SIG_DFL);
        }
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
        process.waitForFinished(50);
    }
}

int KyTestProgram::execUntilInputCloses()
{
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, QCoreApplication::instance(), [&input]() {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
