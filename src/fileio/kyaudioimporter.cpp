/*
 * Runs one import of a sound file around a subclass's read(): options first, then the read between
 * startIO() and finishIO(), then a message on how it ended. The short loadAudio() ends in the long
 * one, so both share the same checks and error handling.
 */
#include "fileio/kyaudioimporter.h"

#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "fileio/kyaudioclip.h"
#include "fileio/kyfileiocatch.h"

#include <QtCore/QDir>

KyAudioImporter::KyAudioImporter(QObject* parent)
    : KyFileIO(parent)
{
}

KyAudioImporter::KyAudioImporter(const QString& extension)
    : m_extension(extension)
{
}

KyAudioImporter::~KyAudioImporter() = default;

QString KyAudioImporter::getExtension() const
{
    return m_extension;
}

unsigned int KyAudioImporter::loadAudio(const QString& filename, KyAudioClip* clip)
{
    KyFileIOSettings options;
    if (!getOptions(options, showOptions()))
        return KY_OPERATION_CANCELLED;
    return loadAudio(filename, clip, options);
}

unsigned int KyAudioImporter::loadAudio(const QString& filename, KyAudioClip* clip, const KyFileIOSettings& options)
{
    // Rejected before startIO(), so no finishIO() is due.
    if (!clip) {
        qWarning("NULL audio clip pointer passed to KyAudioImporter::loadAudio()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const QString path = QDir::toNativeSeparators(filename);
    startIO();
    KyFileIOThrown thrown;
    unsigned int result = kyFileIOCatch([&] { return read(path, clip, options); }, thrown);
    // A read that threw returned no code of its own, so the result is set here; control still
    // reaches finishIO().
    if (thrown.kind != KyFileIOThrown::Nothing) {
        error(kyFileIOThrownMessage(thrown, QStringLiteral("Unknown error occured while attempting to load audio file")));
        result = KY_OPERATION_FAILED;
    }
    finishIO();
    if (result == KY_NO_ERROR)
        info(tr("Loaded audio: ") + getShortFileName(path));
    else
        info(tr("Failed to load audio: ") + path);
    return result;
}
