#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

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
    // Runs any program the same way; log is read from logPath when given.
    static KyProgramRun runProgram(const QString& program, const QStringList& arguments,
                                   const QStringList& extraEnvironment, int timeoutMs,
                                   const QString& logPath = QString());
    // The lines of a log, without their line ends.
    static QStringList lines(const QString& log);
};
