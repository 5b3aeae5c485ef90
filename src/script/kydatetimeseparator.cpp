/*
 * Finds and replaces separators in a Qt display format. The format is cut into runs of one
 * repeated letter and runs of text, and a text run counts as a separator when the runs on both
 * sides are fields of the wanted part. Reading returns the first such run without quotes; writing
 * joins the runs again with the new text in their place.
 */
#include "script/kydatetimeseparator.h"

#include <QtCore/QList>

#include <algorithm>

namespace {

// A run of the format: a field (a letter repeated) or the text between fields.
struct KyFormatRun
{
    QString text;
    // The repeated letter, or a null QChar for a text run, which is how the two kinds are told
    // apart.
    QChar field;
};

bool kyFormatIsLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The runs of a display format; quoted text stays quoted inside the text between fields.
QList<KyFormatRun> kyFormatRuns(const QString& format)
{
    QList<KyFormatRun> runs;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        KyFormatRun run;
        if (kyFormatIsLetter(c)) {
            run.field = c;
            while (i < format.size() && format.at(i) == c)
                run.text += format.at(i++);
        } else {
            while (i < format.size() && !kyFormatIsLetter(format.at(i))) {
                // Quoted letters must not start a field, so the quoted stretch is taken whole,
                // with its quotes. Without a closing quote it reaches to the end of the format.
                if (format.at(i) == QLatin1Char('\'')) {
                    const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
                    const qsizetype stop = end < 0 ? format.size() : end + 1;
                    run.text += format.mid(i, stop - i);
                    i = stop;
                } else {
                    run.text += format.at(i++);
                }
            }
        }
        runs.append(run);
    }
    return runs;
}

bool kyFormatIsPartField(QChar field, KyDateTimeSeparator::Part part)
{
    // Case matters: "M" is the month and "m" the minute. The letters of an AM/PM field are in
    // neither list.
    static const QString date = QStringLiteral("dMy");
    static const QString time = QStringLiteral("hHmsz");
    return !field.isNull() && (part == KyDateTimeSeparator::Date ? date : time).contains(field);
}

// Whether run i lies between two fields of the part.
bool kyFormatIsSeparator(const QList<KyFormatRun>& runs, qsizetype i, KyDateTimeSeparator::Part part)
{
    // The bounds come before the neighbours are read, so text at either end never counts. In
    // "dd.MM.yyyy hh:mm" the space lies between "y" and "h" and belongs to neither part.
    return runs.at(i).field.isNull() && i > 0 && i + 1 < runs.size() && kyFormatIsPartField(runs.at(i - 1).field, part)
        && kyFormatIsPartField(runs.at(i + 1).field, part);
}

} // namespace

QString KyDateTimeSeparator::read(const QString& format, Part part)
{
    const QList<KyFormatRun> runs = kyFormatRuns(format);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (kyFormatIsSeparator(runs, i, part)) {
            QString text = runs.at(i).text;
            return text.remove(QLatin1Char('\''));
        }
    }
    return QString(QLatin1String(""));
}

QString KyDateTimeSeparator::write(const QString& format, Part part, const QString& separator)
{
    // Letters and quotes in the separator are text, not fields.
    QString literal = separator;
    // A separator of " de " is written as "' de '", since a bare "d" would turn into a day field.
    // Quotes inside are doubled, as Qt formats require.
    if (std::any_of(separator.cbegin(), separator.cend(), [](QChar c) { return kyFormatIsLetter(c) || c == QLatin1Char('\''); }))
        literal = QLatin1Char('\'') + QString(separator).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    const QList<KyFormatRun> runs = kyFormatRuns(format);
    QString result;
    for (qsizetype i = 0; i < runs.size(); ++i)
        result += kyFormatIsSeparator(runs, i, part) ? literal : runs.at(i).text;
    return result;
}
