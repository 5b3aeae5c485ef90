#pragma once

#include "fileio/kylayeredimageexporter.h"

// Writes the XML layered-image file (".ksi").
class KYCORE_EXPORT KyKSIExporter : public KyLayeredImageExporter
{
    Q_OBJECT
public:
    KyKSIExporter();
    ~KyKSIExporter() override;

public slots:
    QString getDescription() const override;
    bool isFileExporter() const override;
    void getDefaultOptions(KyFileIOSettings& options) const override;

protected:
    using KyLayeredImageExporter::write;
    unsigned int write(const QString& filename, const KyLayeredImage& image, const KyFileIOSettings& options) override;
};
