#include "kytestprogram.h"

#include "kytesthome.h"

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

KyProgramRun KyTestProgram::run(const QString& home, const QStringList& arguments,
                                const QStringList& extraEnvironment, int timeoutMs)
{
    return runProgram(home + QStringLiteral("/KavStudio"), arguments, extraEnvironment, timeoutMs,
                      home + QStringLiteral("/log.txt"));
}

KyProgramRun KyTestProgram::runProgram(const QString& program, const QStringList& arguments,
                                       const QStringList& extraEnvironment, int timeoutMs,
                                       const QString& logPath)
{
    KyProgramRun result;
    QProcess process;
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
    process.setProcessEnvironment(env);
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
