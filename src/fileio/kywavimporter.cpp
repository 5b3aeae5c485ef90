/*
 * Brings a WAV file into a KyWinAudioClip: a local KyWaveFile reads and checks the file, and only
 * a successful read is handed to the clip.
 */
#include "fileio/kywavimporter.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "fileio/kywavefile.h"
#include "fileio/kywinaudioclip.h"

KyWavImporter::KyWavImporter()
    : KyAudioImporter(QStringLiteral("wav"))
{
}

KyWavImporter::~KyWavImporter() = default;

bool KyWavImporter::recognize(const QString& filename) const
{
    // Goes by the name alone; the contents are checked when read() opens the file.
    return getFileExtension(filename) == QLatin1String("wav");
}

QString KyWavImporter::getDescription() const
{
    return tr("WAV Format");
}

void KyWavImporter::getDefaultOptions(KyFileIOSettings&) const {}

unsigned int KyWavImporter::read(const QString& filename, KyAudioClip* clip, const KyFileIOSettings&)
{
    if (!clip) {
        qWarning("NULL audio clip passed to KyWavImporter::read()");
        return KY_ILLEGAL_ARGUMENT;
    }
    auto* target = static_cast<KyWinAudioClip*>(clip->assertCast("KyWinAudioClip"));
    // The format is checked here, before any time or byte conversion divides by it.
    KyWaveFile sound;
    // The reader's different codes all become KY_OPERATION_FAILED, and the clip keeps the sound it
    // had, since setSound() is not reached.
    if (sound.open(filename) != KY_NO_ERROR) {
        if (kyApp)
            kyApp->statusLine(tr("Error creating sound buffer from file, unable to open sound file: ") + filename, true);
        return KY_OPERATION_FAILED;
    }
    // The clip copies the reader, so the local one may go out of scope.
    target->setSound(sound, filename);
    return KY_NO_ERROR;
}
