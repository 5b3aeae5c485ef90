#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyaudioclip.h"
#include "fileio/kyfileio.h"

// Base of sound-file readers. The multimedia manager receives every factory whose class derives
// from it and chooses among them by extension.
class KYCORE_EXPORT KyAudioImporter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KyAudioImporter(QObject* parent = nullptr);
    // extension without the point.
    explicit KyAudioImporter(const QString& extension);
    ~KyAudioImporter() override;

public slots:
    // Asks for the options first (0x64 when their dialog is cancelled).
    unsigned int loadAudio(const QString& filename, KyAudioClip* clip);
    // What read() throws becomes 0x62 and is shown as it was thrown.
    unsigned int loadAudio(const QString& filename, KyAudioClip* clip, const KyFileIOSettings& options);
    virtual bool recognize(const QString& filename) const = 0;
    virtual QString getExtension() const;
    virtual QString getDescription() const = 0;

protected:
    virtual unsigned int read(const QString& filename, KyAudioClip* clip, const KyFileIOSettings& options) = 0;

private:
    QString m_extension;
};
