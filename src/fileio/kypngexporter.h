#pragma once

#include "fileio/kyimageexporter.h"

// Writes PNG files with the writer's default compression.
class KYCORE_EXPORT KyPngExporter : public KyImageExporter
{
    Q_OBJECT
public:
    KyPngExporter();
    ~KyPngExporter() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void getDefaultOptions(KyFileIOSettings& options) const override;

public slots:
    QString getDescription() const override;
    bool isFileExporter() const override;

protected:
    unsigned int write(const QString& filename, const QImage& image, const KyFileIOSettings& options) override;
};
