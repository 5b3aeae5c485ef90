#include "fileio/kysavefilter.h"

#include "base/kyerrorcodes.h"
#include "fileio/kyfileiocatch.h"

#include <QtCore/QDir>

KySaveFilter::KySaveFilter(const QString& description, QObject* parent)
    : KyFileIO(parent)
    , m_description(description)
{
}

KySaveFilter::~KySaveFilter() = default;

QString KySaveFilter::getDescription() const
{
    return m_description;
}

unsigned int KySaveFilter::writeFile(const QString& filename, KyScript::ScriptFileMode mode)
{
    KyFileIOSettings options;
    // A page that cannot be built fails the save as a writer's throw does, before anything is
    // written, so that neither a script nor the event loop sees the exception.
    const unsigned int asked = reportedRun([&] {
        return getOptions(options, showOptions()) ? 0u : unsigned(KY_OPERATION_CANCELLED);
    });
    if (asked != 0)
        return asked;
    return writeFile(filename, mode, options);
}

unsigned int KySaveFilter::writeFile(const QString& filename, KyScript::ScriptFileMode mode,
                                     const KyFileIOSettings& options)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KySaveFilter::writeFile()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (refusedBeforeWriting())
        return KY_OPERATION_CANCELLED;
    // Every form but plain text is binary, also UseExtension: the forced extension decides it.
    const QString path = changeFileExtension(QDir::toNativeSeparators(filename),
                                             mode == KyScript::TextScriptFile ? QStringLiteral("ks")
                                                                              : QStringLiteral("ksb"));
    const unsigned int result = reportedRun([&] { return write(path, mode, options); });
    info((result == 0 ? tr("Saved file: ") : tr("Failed to save file: ")) + path);
    return result;
}

unsigned int KySaveFilter::reportedRun(const std::function<unsigned int()>& body)
{
    startIO();
    KyFileIOThrown thrown;
    const unsigned int result = kyFileIOCatch(body, thrown);
    // The filter's own text is what the user needs to see here.
    reportThrown(thrown, thrown.text, QString(), tr("Unknown error occured while attempting to save file"));
    finishIO();
    return result;
}
