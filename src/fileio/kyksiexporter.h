#pragma once

#include "fileio/kylayeredimageexporter.h"

// Writes the XML layered-image file (".ksi").
class KYCORE_EXPORT KyKSIExporter : public KyLayeredImageExporter
{
    Q_OBJECT
public:
    KyKSIExporter();
    ~KyKSIExporter() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void getDefaultOptions(KyFileIOSettings& options) const override;

public slots:
    QString getDescription() const override;
    bool isFileExporter() const override;

protected:
    using KyLayeredImageExporter::write;
    unsigned int write(const QString& filename, const KyLayeredImage& image, const KyFileIOSettings& options) override;
};
