#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"
#include "base/kytime.h"

#include <QtCore/QString>

// A sound track, shared by reference count (the scene holds one reference). Positions and lengths
// are in ticks of the time line, so playback follows the scene's time without conversions.
class KYCORE_EXPORT KyAudioClip : public KyBase, public KyRefCountedItem
{
    Q_OBJECT
    Q_PROPERTY(KyTime currentPosition READ getCurrentPosition WRITE setCurrentPosition)
    Q_PROPERTY(double rate READ getRate WRITE setRate)
    Q_PROPERTY(KyTime length READ getLength)
    Q_PROPERTY(QString filename READ getFilename)
public:
    KyAudioClip();
    ~KyAudioClip() override;

    virtual void setCurrentPosition(KyTime position) = 0;
    // Playback speed, 1.0 as recorded.
    virtual void setRate(double rate) = 0;
    virtual KyTime getLength() const = 0;
    virtual KyTime getCurrentPosition() const = 0;
    virtual double getRate() const = 0;

    // The file the clip was opened from.
    QString getFilename() const;

    // The file name; the clip reopens it when it is read back.
    void save(KyOutFile* file) const override;

public slots:
    virtual void play() = 0;
    // Stops and keeps the position.
    virtual void pause() = 0;
    // Back to the start, playing or not as before.
    virtual void reset() = 0;
    // 0, or an error code.
    virtual unsigned int openFile(const QString& filename) = 0;

protected:
    // The one section of the clip.
    static constexpr short kyAudioClipFileSection = 0x90;

    void setFilename(const QString& filename);

private:
    QString m_filename;
};
