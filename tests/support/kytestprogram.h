#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QProcess;

// One run of the KavStudio program from a home folder (see KyTestHome::makeProgramHome).
struct KyProgramRun
{
    int exitCode = -1;
    bool crashed = false;
    bool timedOut = false;
    QString standardOutput;
    QString standardError;
    // log.txt of the home folder after the run.
    QString log;
};

class KyTestProgram
{
public:
    // Runs <home>/KavStudio with the arguments; environment is the test's own plus extraEnvironment
    // ("NAME=value"; "NAME=" with nothing after it removes NAME).
    static KyProgramRun run(const QString& home, const QStringList& arguments = {},
                            const QStringList& extraEnvironment = {}, int timeoutMs = 60000);
    // Runs <home>/KavStudio like run, on a virtual X server of its own with GLX and without the
    // platform the test chose. Two servers started at once may pick the same free display; the one
    // that lost is started again, up to three times in all.
    static KyProgramRun runOnVirtualDisplay(const QString& home, const QStringList& arguments = {},
                                            const QStringList& extraEnvironment = {}, int timeoutMs = 60000);
    // Runs any program the same way; log is read from logPath when given.
    static KyProgramRun runProgram(const QString& program, const QStringList& arguments,
                                   const QStringList& extraEnvironment, int timeoutMs,
                                   const QString& logPath = QString());
    // An empty text when node parses the script file, else what it said. node checks only files
    // of extensions it knows, so it is handed a copy ending in ".js".
    static QString nodeCheck(const QString& path);
    // The lines of a log, without their line ends.
    static QStringList lines(const QString& log);

    // Starts <home>/KavStudio like run, but returns as soon as it runs (null when it did not start),
    // for a test that acts on the program while it runs. The program starts with the stop signals
    // (SIGTERM, SIGINT, SIGHUP) as a terminal gives them, but for ignoredSignals, which it starts
    // ignoring as under nohup.
    static std::unique_ptr<QProcess> start(const QString& home, const QStringList& arguments = {},
                                           const QStringList& extraEnvironment = {},
                                           const QList<int>& ignoredSignals = {});
    // The event loop of a helper program that a test drives: it runs until the program's standard
    // input closes, and gives the loop's result.
    static int execUntilInputCloses();
    // Waits until the file at logPath holds a line equal to line; false when the time is up or the
    // program ended first.
    static bool waitForLogLine(QProcess& process, const QString& logPath, const QString& line,
                               int timeoutMs = 60000);
    // Lets ms pass while reading what the running program writes, so that it never blocks on a
    // full pipe.
    static void idle(QProcess& process, int ms);
    // The first visible window of the running program whose title matches the pattern (a regular
    // expression, as xdotool takes it), waited for up to a minute; empty when none showed.
    static QString findWindow(QProcess& process, const QString& titlePattern);
    // Puts the keyboard focus on the window, as there is no window manager to do it, until the X
    // server reports it there; false when it did not get there within 20 seconds.
    static bool focusWindow(QProcess& process, const QString& window);
};
