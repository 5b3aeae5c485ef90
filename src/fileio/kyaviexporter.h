#pragma once

#include "fileio/kyvideoexporter.h"

// Writes movies as AVI files of Motion-JPEG frames, with the clip's sound track as PCM samples
// beside them, so a movie render works without any plug-in.
class KYCORE_EXPORT KyAviExporter : public KyVideoExporter
{
    Q_OBJECT
public:
    Q_INVOKABLE KyAviExporter();
    ~KyAviExporter() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void getDefaultOptions(KyFileIOSettings& options) const override;

public slots:
    QString getDescription() const override;
    bool isFileExporter() const override;

protected:
    // 0x62, with a message and no file left behind, for a frame that cannot be read and for a
    // movie past what the file's 32-bit sizes can hold.
    unsigned int write(const QString& filename, const KyVideoClip& clip, const KyFileIOSettings& options) override;
};
