#include "fileio/kywinaudioclip.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "fileio/kyaudiooutput.h"
#include "fileio/kyinfile.h"
#include "fileio/kywavefile.h"
#include "fileio/kywavimporter.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <climits>

namespace {

// Playback failures are the user's to see; they never stop what plays along.
void kyAudioStatus(const QString& text)
{
    if (kyApp)
        kyApp->statusLine(text, true);
}

} // namespace

struct KyWinAudioClip::Private
{
    KyWaveFile wave;
    // The samples, as the output reads them.
    QBuffer buffer;
    // Made when the clip first plays or changes its rate; none when the module is missing.
    std::unique_ptr<KyAudioOutput> output;
    bool outputAsked = false;
    // Whether the output plays the buffer now; never without an audio output.
    bool sounding = false;
    double rate = 1.0;
    // The samples per second played: the file's at the rate.
    int frequency = 0;
    // In bytes of sample data: the position while not playing, and where the playing began.
    qint64 cursor = 0;
    qint64 playStart = 0;
    bool playing = false;

    // The output that has a device, or none.
    KyAudioOutput* device()
    {
        if (!outputAsked) {
            outputAsked = true;
            output = KyAudioOutput::create();
        }
        return output && output->hasDevice() ? output.get() : nullptr;
    }

    bool supports(KyAudioOutput& out, int samplesPerSecond) const
    {
        return out.supports(samplesPerSecond, wave.getChannels(), wave.getBitsPerSample());
    }

    // The play cursor: what the output has played since it began, in whole blocks and never past
    // the end. Without an output nothing plays, and the cursor stays where it was set.
    qint64 playedBytes() const
    {
        if (!playing)
            return cursor;
        if (!sounding)
            return playStart;
        const qint64 usecs = output->processedUSecs();
        const qint64 frames = usecs * frequency / 1000000;
        return std::min(playStart + frames * wave.getBlockAlign(), wave.getDataSize());
    }

    bool isPlaying() const { return playing && playedBytes() < wave.getDataSize(); }

    void stop()
    {
        cursor = playedBytes();
        playing = false;
        if (sounding) {
            output->stop();
            sounding = false;
        }
    }

    // Plays from the byte position on; false when the output refused. Without an output the clip
    // counts as playing but stands still, and warns when told to.
    bool start(qint64 bytes, bool warnSilent, const QString& filename)
    {
        stop();
        cursor = bytes;
        KyAudioOutput* out = device();
        if (!out) {
            if (warnSilent)
                qWarning("No audio output device: playback of \"%s\" is skipped", qUtf8Printable(filename));
            playStart = bytes;
            playing = true;
            return true;
        }
        buffer.seek(bytes);
        if (!out->start(&buffer, frequency, wave.getChannels(), wave.getBitsPerSample()))
            return false;
        sounding = true;
        playStart = bytes;
        playing = true;
        return true;
    }

    // The byte position of a time, in whole blocks inside the data. 64 bits: ten seconds of
    // CD-quality sound are already past 32 bits once multiplied by the ticks.
    qint64 bytesAt(KyTime t) const
    {
        const qint64 bytes = std::clamp<qint64>(qint64(wave.getAvgBytesPerSecond()) * t / kyTicksPerSecond, 0,
                                                wave.getDataSize());
        return bytes - bytes % wave.getBlockAlign();
    }
};

KyWinAudioClip::KyWinAudioClip() : d(std::make_unique<Private>()) {}

KyWinAudioClip::~KyWinAudioClip()
{
    d->stop();
}

const KyWaveFile& KyWinAudioClip::getWaveFile() const
{
    return d->wave;
}

unsigned int KyWinAudioClip::openFile(const QString& filename)
{
    KyWavImporter importer;
    KyFileIOSettings options;
    if (!importer.getOptions(options, false))
        return KY_OPERATION_CANCELLED;
    return importer.read(filename, this, options);
}

void KyWinAudioClip::setSound(const KyWaveFile& sound, const QString& filename)
{
    d->stop();
    d->wave = sound;
    d->buffer.close();
    d->buffer.setData(d->wave.getData());
    d->buffer.open(QIODevice::ReadOnly);
    d->frequency = int(std::clamp<double>(d->wave.getSamplesPerSecond() * d->rate, 1.0, INT_MAX));
    d->cursor = 0;
    setFilename(filename);
}

int KyWinAudioClip::getFrequency() const
{
    return d->wave.isOpen() ? d->frequency : 0;
}

void KyWinAudioClip::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyAudioClipFileSection) {
        KyAudioClip::loadSection(file, sectionId);
        return;
    }
    QString name;
    if (file->readString(name) != 0)
        return;
    setFilename(name);
    openFile(name);
}

KyTime KyWinAudioClip::getLength() const
{
    if (!d->wave.isOpen()) {
        kyAudioStatus(tr("Error getting audio length."));
        return 0;
    }
    const double length = double(d->wave.getDataSize()) * kyTicksPerSecond / d->wave.getAvgBytesPerSecond();
    return KyTime(std::min<double>(length, INT_MAX));
}

KyTime KyWinAudioClip::getCurrentPosition() const
{
    if (!d->wave.isOpen()) {
        kyAudioStatus(tr("Error trying to get current audio position."));
        return 0;
    }
    return KyTime(d->playedBytes() * kyTicksPerSecond / d->wave.getAvgBytesPerSecond());
}

void KyWinAudioClip::setCurrentPosition(KyTime position)
{
    if (!d->wave.isOpen()) {
        kyAudioStatus(tr("Error trying to set current audio position."));
        return;
    }
    const qint64 bytes = d->bytesAt(position);
    // A sound that plays goes on from there; one that does not waits there.
    if (d->isPlaying()) {
        if (!d->start(bytes, false, getFilename()))
            kyAudioStatus(tr("Error trying to play sound."));
    } else {
        d->stop();
        d->cursor = bytes;
    }
}

double KyWinAudioClip::getRate() const
{
    return d->rate;
}

void KyWinAudioClip::setRate(double rate)
{
    if (rate == d->rate)
        return;
    if (!d->wave.isOpen()) {
        kyAudioStatus(tr("Error setting audio rate."));
        return;
    }
    d->rate = rate;
    const double wanted = d->wave.getSamplesPerSecond() * rate;
    KyAudioOutput* out = d->device();
    // A rate that gives no playable frequency keeps the one before, and the stored rate stays.
    if (!(wanted >= 1.0 && wanted <= INT_MAX) || (out && !d->supports(*out, int(wanted)))) {
        if (kyApp)
            kyApp->log(tr("Error setting audio rate "));
        return;
    }
    const int before = d->frequency;
    const bool playing = d->isPlaying();
    const qint64 bytes = d->playedBytes();
    d->frequency = int(wanted);
    if (playing && !d->start(bytes, false, getFilename())) {
        d->frequency = before;
        d->start(bytes, false, getFilename());
        if (kyApp)
            kyApp->log(tr("Error setting audio rate "));
    }
}

bool KyWinAudioClip::isPlaying() const
{
    return d->isPlaying();
}

void KyWinAudioClip::play()
{
    if (!d->wave.isOpen() || d->isPlaying())
        return;
    if (!d->start(d->playedBytes(), true, getFilename()))
        kyAudioStatus(tr("Error trying to play sound."));
}

void KyWinAudioClip::pause()
{
    d->stop();
}

void KyWinAudioClip::reset()
{
    if (!d->wave.isOpen())
        return;
    if (d->isPlaying()) {
        if (!d->start(0, false, getFilename()))
            kyAudioStatus(tr("Error trying to reset sound."));
    } else {
        d->stop();
        d->cursor = 0;
    }
}
