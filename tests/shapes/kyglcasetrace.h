#pragma once

// Runs one case of a GL case program under apitrace and reads back what it printed and the GL
// calls it made, from the trace's verbose dump (queries without side effects are listed too).
#include "kytesthome.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

struct KyGLCaseTrace
{
    QString output;    // what the case printed
    QStringList calls; // the dump's call lines, without their numbers
    QString failure;

    // The calls whose line starts with the function's name.
    QStringList callsOf(const QString& function, const QStringList& from) const
    {
        QStringList out;
        for (const QString& call : from) {
            if (call.startsWith(function + QLatin1Char('(')))
                out << call;
        }
        return out;
    }
    QStringList callsOf(const QString& function) const { return callsOf(function, calls); }
    // The names of the case's "mark <name>" lines, in order.
    QStringList marks() const
    {
        QStringList names;
        for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("mark ")))
                names << line.mid(5);
        }
        return names;
    }
};

inline KyGLCaseTrace kyTraceGLCase(const QString& program, const QString& name)
{
    KyGLCaseTrace run;
    const QString trace = KyTestHome::path() + QStringLiteral("/%1.trace").arg(name);
    QProcess traced;
    traced.start(QStringLiteral("apitrace"), {QStringLiteral("trace"), QStringLiteral("--api"), QStringLiteral("gl"),
                                              QStringLiteral("--output"), trace, program, name});
    if (!traced.waitForFinished(120000) || traced.exitStatus() != QProcess::NormalExit || traced.exitCode() != 0) {
        run.failure = QStringLiteral("traced run failed (%1): ").arg(traced.exitCode()) +
                      QString::fromUtf8(traced.readAllStandardError()).right(3000) +
                      QString::fromUtf8(traced.readAllStandardOutput()).right(2000);
        return run;
    }
    run.output = QString::fromUtf8(traced.readAllStandardOutput());
    QProcess dump;
    dump.start(QStringLiteral("apitrace"), {QStringLiteral("dump"), QStringLiteral("--verbose"), QStringLiteral("--color=never"), trace});
    if (!dump.waitForFinished(120000) || dump.exitCode() != 0) {
        run.failure = QStringLiteral("dump failed: ") + QString::fromUtf8(dump.readAllStandardError());
        return run;
    }
    static const QRegularExpression number(QStringLiteral("^\\d+\\s+"));
    for (QString line : QString::fromUtf8(dump.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        line.remove(number);
        if (line.startsWith(QLatin1String("gl")))
            run.calls << line;
    }
    return run;
}
