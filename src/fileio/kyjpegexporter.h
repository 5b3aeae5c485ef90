#pragma once

#include "fileio/kyimageexporter.h"

// Writes JPEG files at the best quality (100); nothing offers another.
class KYCORE_EXPORT KyJpegExporter : public KyImageExporter
{
    Q_OBJECT
public:
    KyJpegExporter();
    ~KyJpegExporter() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void getDefaultOptions(KyFileIOSettings& options) const override;

public slots:
    QString getDescription() const override;
    bool isFileExporter() const override;

protected:
    unsigned int write(const QString& filename, const QImage& image, const KyFileIOSettings& options) override;

private:
    int m_quality = 100;
};
