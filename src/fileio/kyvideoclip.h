#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "fileio/kyaudioclip.h"
#include "fileio/kyframe.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtGui/QImage>

// The frames of a movie in playing order, with their rate, their size and an optional sound track
// that starts at a given time. Frames named by file are read again for each use, so a long movie
// needs no more memory than one of its frames.
class KYCORE_EXPORT KyVideoClip : public QObject
{
    Q_OBJECT
public:
    KyVideoClip();
    // Arguments below 1 become 1, with a warning.
    KyVideoClip(int width, int height, int rate);
    ~KyVideoClip() override;

public slots:
    // The first image gives a clip without a size its size.
    void appendFrame(const QImage& img);
    void appendFrameFile(const QString& imgFilename);
    void setFrameRate(int rate);
    // The clip holds a reference on its sound track; none is allowed.
    void setAudio(KyAudioClip* audio, KyTime audioStartTime);
    int getFrameRate() const;
    int getWidth() const;
    int getHeight() const;
    int getNumFrames() const;
    KyAudioClip* getAudio() const;
    KyTime getAudioStartTime() const;
    // A file frame is read on every call; a null image when it cannot be read.
    QImage getFrame(int i) const;

public:
    // The frame as appended, without reading its file.
    const KyFrame& frameAt(int i) const { return m_frames.at(i); }

private:
    int m_frameRate = 30;
    int m_width = 0;
    int m_height = 0;
    QList<KyFrame> m_frames;
    KyAudioClip* m_audio = nullptr;
    KyTime m_audioStartTime = 0;
};
