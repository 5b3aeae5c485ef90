#pragma once

#include "fileio/kyimageexporter.h"

// Writes JPEG files at the best quality (100); nothing offers another.
class KYCORE_EXPORT KyJpegExporter : public KyImageExporter
{
    Q_OBJECT
public:
    KyJpegExporter();
    ~KyJpegExporter() override;

public slots:
    QString getDescription() const override;
    bool isFileExporter() const override;
    void getDefaultOptions(KyFileIOSettings& options) const override;

protected:
    unsigned int write(const QString& filename, const QImage& image, const KyFileIOSettings& options) override;

private:
    int m_quality = 100;
};
