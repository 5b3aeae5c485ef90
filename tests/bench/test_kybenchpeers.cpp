// The peer reporter keeps Google Benchmark's own output flags: standard output carries the format
// asked for, whole, the file of --benchmark_out is written, and the ratio lines and notes stay
// readable beside it (after the console table, or on standard error beside JSON and CSV).
#include "kytesthome.h"
#include "kytestprogram.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <string_view>
#include "kytreepaths.h"

namespace {

enum class Form { Console, Json, Csv };

struct Case
{
    const char* what;
    QStringList flags;          // besides the run's minimum time; "@out" stands for the out file
    Form standardOutput;        // what standard output carries
    Form outFile;               // what the out file carries, when one is asked for
    bool repetitions = false;   // the ratio line gives the range of three repetitions
    bool aggregatesOnly = false; // only the aggregates are listed, and their medians are set side by side
};

KyProgramRun runChild(const QStringList& flags)
{
    QStringList args = flags;
    args << QStringLiteral("--benchmark_min_time=0.02");
    return KyTestProgram::runProgram(QString::fromUtf8(KY_BENCHPEERS_CHILD), args, {}, 60000);
}

// The names of the runs a JSON document lists, failing the test when it is not the library's form.
QStringList jsonNames(const QByteArray& text, const char* where)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << where << ": " << error.errorString().toStdString() << "\n"
                                                     << text.toStdString();
    EXPECT_TRUE(doc.object().value(QStringLiteral("context")).isObject()) << where;
    QStringList names;
    for (const QJsonValue& run : doc.object().value(QStringLiteral("benchmarks")).toArray())
        names << run.toObject().value(QStringLiteral("name")).toString();
    return names;
}

// The names of the runs of a CSV table: the library's header, then one line per run whose first
// field is its quoted name. On standard output the header is the first line; a file begins with
// the context of the run, as the library writes it there.
QStringList csvNames(const QString& text, const char* where, bool contextFirst)
{
    const QStringList lines = KyTestProgram::lines(text);
    const qsizetype header = lines.indexOf(QRegularExpression(QStringLiteral("^name,iterations,real_time,cpu_time,.*")));
    EXPECT_GE(header, 0) << where << ": " << text.toStdString();
    if (header < 0)
        return {};
    if (!contextFirst)
        EXPECT_EQ(header, 0) << where << ": " << text.toStdString();
    QStringList names;
    static const QRegularExpression row(QStringLiteral("^\"([^\"]+)\",[0-9]"));
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = row.match(lines.at(i));
        EXPECT_TRUE(m.hasMatch()) << where << ": a line that is not a run: " << lines.at(i).toStdString();
        names << m.captured(1);
    }
    return names;
}

QStringList consoleNames(const QString& text)
{
    QStringList names;
    static const QRegularExpression row(QStringLiteral("^(BM_\\S+)\\s+[0-9.]+ [nmu]?s\\s"));
    for (const QString& line : KyTestProgram::lines(text)) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

QStringList namesOf(Form form, const QString& text, const char* where)
{
    switch (form) {
    case Form::Json: return jsonNames(text.toUtf8(), where);
    case Form::Csv: return csvNames(text, where, std::string_view(where) == "out file");
    default: return consoleNames(text);
    }
}

} // namespace

TEST(BenchPeerReporter, OutputFlagsGiveTheLibrarysFormsAndTheRatiosStayBesideThem)
{
    static const QRegularExpression ratio(
        QStringLiteral("^ratio BM_Subject/64 / BM_Peer/64: ([0-9.]+)( \\(([0-9.]+) to ([0-9.]+) over 3 repetitions\\))?"
                       "(; wall ([0-9.]+)( \\(([0-9.]+) to ([0-9.]+) over 3 repetitions\\))?)?$"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression note(QStringLiteral("^note of the program: 42$"),
                                         QRegularExpression::MultilineOption);
    const QString outFile = KyTestHome::path() + QStringLiteral("/out.txt");
    const Case cases[] = {
        {"no flags", {}, Form::Console, Form::Console},
        {"console asked for", {QStringLiteral("--benchmark_format=console")}, Form::Console, Form::Console},
        {"JSON", {QStringLiteral("--benchmark_format=json")}, Form::Json, Form::Console},
        {"CSV", {QStringLiteral("--benchmark_format=csv")}, Form::Csv, Form::Console},
        {"out file in its default JSON", {QStringLiteral("--benchmark_out=@out")}, Form::Console, Form::Json},
        {"JSON out, CSV file",
         {QStringLiteral("--benchmark_format=json"), QStringLiteral("--benchmark_out=@out"),
          QStringLiteral("--benchmark_out_format=csv")},
         Form::Json,
         Form::Csv},
        {"JSON of three repetitions",
         {QStringLiteral("--benchmark_format=json"), QStringLiteral("--benchmark_repetitions=3")},
         Form::Json,
         Form::Console,
         true},
        {"JSON of the aggregates only",
         {QStringLiteral("--benchmark_format=json"), QStringLiteral("--benchmark_repetitions=3"),
          QStringLiteral("--benchmark_report_aggregates_only=true")},
         Form::Json,
         Form::Console,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(outFile);
        QStringList flags = c.flags;
        const bool out = flags.filter(QStringLiteral("@out")).size() > 0;
        flags.replaceInStrings(QStringLiteral("@out"), outFile);
        const KyProgramRun run = runChild(flags);
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

        const QStringList names = namesOf(c.standardOutput, run.standardOutput, "standard output");
        if (c.repetitions || c.aggregatesOnly) {
            EXPECT_EQ(names.contains(QStringLiteral("BM_Subject/64")), !c.aggregatesOnly) << names.join(' ').toStdString();
            EXPECT_TRUE(names.contains(QStringLiteral("BM_Subject/64_median"))) << names.join(' ').toStdString();
            EXPECT_TRUE(names.contains(QStringLiteral("BM_Peer/64_median"))) << names.join(' ').toStdString();
        } else {
            EXPECT_EQ(names, QStringList({QStringLiteral("BM_Subject/64"), QStringLiteral("BM_Peer/64")}))
                << run.standardOutput.toStdString();
        }

        // The ratio and the note: on standard output after the console table, else on standard
        // error, and never in both.
        const bool console = c.standardOutput == Form::Console;
        const QString& carrier = console ? run.standardOutput : run.standardError;
        const QString& other = console ? run.standardError : run.standardOutput;
        const QRegularExpressionMatch m = ratio.match(carrier);
        ASSERT_TRUE(m.hasMatch()) << "stdout:\n" << run.standardOutput.toStdString() << "stderr:\n"
                                  << run.standardError.toStdString();
        EXPECT_EQ(m.hasCaptured(2), c.repetitions) << m.captured(0).toStdString();
        // Twice the additions: the subject takes about twice the peer's time.
        EXPECT_GT(m.captured(1).toDouble(), 1.2);
        EXPECT_LT(m.captured(1).toDouble(), 4.0);
        // The pair is compared per iteration, so the clock's ratio stands beside it, over the same
        // repetitions. The clock takes other programs' load too, which can fall on either side of
        // the pair in a busy test run, so only a ratio that is no measurement at all fails here.
        ASSERT_TRUE(m.hasCaptured(6)) << m.captured(0).toStdString();
        EXPECT_EQ(m.hasCaptured(7), c.repetitions) << m.captured(0).toStdString();
        EXPECT_GT(m.captured(6).toDouble(), 0.25);
        EXPECT_LT(m.captured(6).toDouble(), 16.0);
        EXPECT_TRUE(note.match(carrier).hasMatch());
        EXPECT_FALSE(ratio.match(other).hasMatch());
        EXPECT_FALSE(note.match(other).hasMatch());
        if (console) {
            static const QRegularExpression lastRow(QStringLiteral("^BM_Peer/64\\s"), QRegularExpression::MultilineOption);
            EXPECT_GT(m.capturedStart(0), run.standardOutput.lastIndexOf(lastRow));
        }

        if (out) {
            const QByteArray file = KyTestHome::readFile(outFile);
            EXPECT_EQ(namesOf(c.outFile, QString::fromUtf8(file), "out file"),
                      QStringList({QStringLiteral("BM_Subject/64"), QStringLiteral("BM_Peer/64")}))
                << file.toStdString();
        } else {
            EXPECT_FALSE(QFile::exists(outFile));
        }
    }
}
