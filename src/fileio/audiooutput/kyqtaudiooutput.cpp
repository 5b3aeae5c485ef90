/*
 * Plays raw samples from a QIODevice on the system's default audio device. A format is built from
 * the caller's numbers and checked against the device before a sink is made for it. The sink
 * exists only between a successful start and the next stop, and it draws its data from the source
 * itself, so the source must stay open and alive until then.
 */
#include "kyqtaudiooutput.h"

#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QAudioFormat>
#include <QtMultimedia/QAudioSink>
#include <QtMultimedia/QMediaDevices>

#include <new>

namespace {

QAudioFormat kyAudioFormat(int samplesPerSecond, int channels, int bitsPerSample)
{
    QAudioFormat f;
    f.setSampleRate(samplesPerSecond);
    f.setChannelCount(channels);
    switch (bitsPerSample) {
    case 8:
        f.setSampleFormat(QAudioFormat::UInt8);
        break;
    case 16:
        f.setSampleFormat(QAudioFormat::Int16);
        break;
    case 32:
        f.setSampleFormat(QAudioFormat::Int32);
        break;
    // Other sizes, such as 24 bits, end up as Unknown, which kyPlays turns down.
    default:
        f.setSampleFormat(QAudioFormat::Unknown);
        break;
    }
    return f;
}

bool kyPlays(const QAudioDevice& device, const QAudioFormat& format)
{
    return !device.isNull() && format.sampleFormat() != QAudioFormat::Unknown && device.isFormatSupported(format);
}

} // namespace

KyQtAudioOutput::KyQtAudioOutput() = default;

KyQtAudioOutput::~KyQtAudioOutput()
{
    stop();
}

bool KyQtAudioOutput::hasDevice() const
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool KyQtAudioOutput::supports(int samplesPerSecond, int channels, int bitsPerSample) const
{
    return kyPlays(QMediaDevices::defaultAudioOutput(), kyAudioFormat(samplesPerSecond, channels, bitsPerSample));
}

bool KyQtAudioOutput::start(QIODevice* source, int samplesPerSecond, int channels, int bitsPerSample)
{
    // Earlier playback ends here even if the new start then fails.
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QAudioFormat format = kyAudioFormat(samplesPerSecond, channels, bitsPerSample);
    if (!kyPlays(device, format))
        return false;
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->start(source);
    // The sink reports a failed opening through error(), not through start itself.
    if (m_sink->error() != QAudio::NoError) {
        m_sink.reset();
        return false;
    }
    return true;
}

void KyQtAudioOutput::stop()
{
    if (!m_sink)
        return;
    m_sink->stop();
    m_sink.reset();
}

qint64 KyQtAudioOutput::processedUSecs() const
{
    // Without a sink the count is 0, so the position is lost once stop has run.
    return m_sink ? m_sink->processedUSecs() : 0;
}

// What the core looks up in the module.
extern "C" Q_DECL_EXPORT KyAudioOutput* kyCreateAudioOutput()
{
    // Gives null instead of throwing when memory runs out; the caller owns the object.
    return new (std::nothrow) KyQtAudioOutput;
}
