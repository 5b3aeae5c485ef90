#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyaudioclip.h"

#include <memory>

class KyWaveFile;

// A clip of a WAV file: the samples are read by the system's own reader and played through the
// machine's default audio output. Without an audio output the clip plays silently: its position
// runs on with the clock as the sound's would, so whatever keeps time with it still works.
class KYCORE_EXPORT KyWinAudioClip : public KyAudioClip
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWinAudioClip();
    ~KyWinAudioClip() override;

    void setCurrentPosition(KyTime position) override;
    void setRate(double rate) override;
    KyTime getLength() const override;
    KyTime getCurrentPosition() const override;
    double getRate() const override;

    // Whether the sound is playing (silently too); it stops by itself at its end.
    bool isPlaying() const;
    // The reader of the open file.
    const KyWaveFile& getWaveFile() const;
    // The samples per second played: the file's at the rate; 0 without a sound.
    int getFrequency() const;
    // Takes over the samples read from filename and starts at their start.
    void setSound(const KyWaveFile& sound, const QString& filename);

    // Reopens the file named in the clip's section.
    void loadSection(KyInFile* file, short sectionId) override;

public slots:
    void play() override;
    void pause() override;
    void reset() override;
    unsigned int openFile(const QString& filename) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
