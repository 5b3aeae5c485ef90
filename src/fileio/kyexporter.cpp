/*
 * Turns a file name and options into one guarded run of the subclass's write(): options first,
 * then the checks that can turn the export away, then the write between startIO() and finishIO(),
 * and last the report of its result.
 */
#include "fileio/kyexporter.h"

#include "base/kyerrorcodes.h"
#include "fileio/kyfileiocatch.h"

#include <QtCore/QDir>

KyExporter::KyExporter(const QString& extension, QObject* parent)
    : KyFileIO(parent)
    , m_extension(extension)
{
}

KyExporter::~KyExporter() = default;

QString KyExporter::getExtension() const
{
    return m_extension;
}

unsigned int KyExporter::writeFile(const QString& filename)
{
    KyFileIOSettings options;
    if (!getOptions(options, showOptions()))
        return KY_OPERATION_CANCELLED;
    return writeFile(filename, options);
}

unsigned int KyExporter::writeFile(const QString& filename, const KyFileIOSettings& options)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyExporter::writeFile()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // Stands before startIO(), so a refusal returns with no finishIO() owed.
    if (refusedBeforeWriting())
        return KY_OPERATION_CANCELLED;
    const QString path = changeFileExtension(QDir::toNativeSeparators(filename), m_extension);
    startIO();
    // Carries an exception of write() out to reportThrown(); since it stops here, finishIO() also
    // runs after a write that threw.
    KyFileIOThrown thrown;
    const unsigned int result = kyFileIOCatch([&] { return write(path, options); }, thrown);
    reportThrown(thrown, tr("Error occured while exporting file. See the log file for details."),
                 QStringLiteral("Error exporting file: "), tr("Unknown error occured while exporting file"));
    finishIO();
    reportResult(result, tr("Exported file: ") + path, tr("Failed to export file: ") + path);
    return result;
}
