/*
 * Holds a video as an ordered list of frames with a size, a frame rate and an optional audio clip.
 * A frame is either a pixel copy held in memory or a file name whose image is read when the frame
 * is asked for. The audio clip is reference counted: setAudio() takes one reference, and replacing
 * the clip or destroying the video gives it back.
 */
#include "fileio/kyvideoclip.h"

#include "fileio/kyaudioclip.h"
#include "fileio/kyimagefileprocedure.h"

KyVideoClip::KyVideoClip() = default;

KyVideoClip::KyVideoClip(int width, int height, int rate)
    : m_frameRate(rate)
    , m_width(width)
    , m_height(height)
{
    if (width < 1) {
        qWarning("KyVideoClip::KyVideoClip() called with invalid width.");
        m_width = 1;
    }
    if (height < 1) {
        qWarning("KyVideoClip::KyVideoClip() called with invalid height.");
        m_height = 1;
    }
    if (rate < 1) {
        qWarning("KyVideoClip::KyVideoClip() called with invalid rate.");
        m_frameRate = 1;
    }
}

KyVideoClip::~KyVideoClip()
{
    if (m_audio)
        m_audio->unref();
}

void KyVideoClip::appendFrame(const QImage& img)
{
    // The first image sets the size only while neither dimension is set; frames given as files
    // never do.
    if (m_width < 1 && m_height < 1) {
        m_width = img.width();
        m_height = img.height();
    }
    KyFrame frame;
    // A deep copy, so the frame stays intact when the caller reuses the image's buffer.
    frame.image = img.copy();
    m_frames.append(frame);
}

void KyVideoClip::appendFrameFile(const QString& imgFilename)
{
    KyFrame frame;
    frame.isFile = true;
    frame.filename = imgFilename;
    m_frames.append(frame);
}

void KyVideoClip::setFrameRate(int rate)
{
    if (rate < 1) {
        qWarning("KyVideoClip::setFrameRate() called with invalid rate.");
        rate = 1;
    }
    m_frameRate = rate;
}

void KyVideoClip::setAudio(KyAudioClip* audio, KyTime audioStartTime)
{
    // Passing the clip already held takes no second reference and just moves the start time; null
    // drops the audio.
    if (audio != m_audio) {
        // The new one first: the old one may be the last reference on a clip shared with it.
        if (audio)
            audio->ref();
        if (m_audio)
            m_audio->unref();
        m_audio = audio;
    }
    m_audioStartTime = audioStartTime;
}

int KyVideoClip::getFrameRate() const
{
    return m_frameRate;
}

int KyVideoClip::getWidth() const
{
    return m_width;
}

int KyVideoClip::getHeight() const
{
    return m_height;
}

int KyVideoClip::getNumFrames() const
{
    return int(m_frames.size());
}

KyAudioClip* KyVideoClip::getAudio() const
{
    return m_audio;
}

KyTime KyVideoClip::getAudioStartTime() const
{
    return m_audioStartTime;
}

QImage KyVideoClip::getFrame(int i) const
{
    if (i < 0 || i >= m_frames.size()) {
        qWarning("Index out of range in KyVideoClip::getFrame()");
        return QImage();
    }
    const KyFrame& frame = m_frames.at(i);
    if (!frame.isFile)
        return frame.image;
    // Nothing is cached: each call reads the file again.
    QImage image;
    kyReadImageFile(frame.filename, image);
    return image;
}
