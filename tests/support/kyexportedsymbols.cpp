/*
 * Runs nm on a library and picks the global functions out of its listing.
 */
#include "kyexportedsymbols.h"

#include <QtCore/QProcess>

QStringList kyExportedFunctions(const QString& library)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), library});
    if (!nm.waitForFinished(30000))
        return {};
    QStringList exported;
    for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A defined symbol is listed as address, type letter and name; T is a global symbol in the
        // code section, so weak ones (W) are left out.
        if (fields.size() == 3 && fields.at(1) == QLatin1String("T"))
            exported.append(fields.at(2));
    }
    exported.sort();
    return exported;
}
