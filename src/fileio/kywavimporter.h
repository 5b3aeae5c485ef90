#pragma once

#include "fileio/kyaudioimporter.h"

class KyWinAudioClip;

// Reads WAV files into the system's own audio clips.
class KYCORE_EXPORT KyWavImporter : public KyAudioImporter
{
    Q_OBJECT
    // The clip opens its files through the reader itself, without the procedure around it.
    friend class KyWinAudioClip;

public:
    Q_INVOKABLE KyWavImporter();
    ~KyWavImporter() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void getDefaultOptions(KyFileIOSettings& options) const override;

public slots:
    bool recognize(const QString& filename) const override;
    QString getDescription() const override;

protected:
    // The clip must be a KyWinAudioClip.
    unsigned int read(const QString& filename, KyAudioClip* clip, const KyFileIOSettings& options) override;
};
