#pragma once

#include "fileio/kyimageexporter.h"

class KyLayeredImage;

Q_MOC_INCLUDE("render/kylayeredimage.h")

// Base of the writers of layered images; they write no plain images.
class KYCORE_EXPORT KyLayeredImageExporter : public KyImageExporter
{
    Q_OBJECT
public:
    explicit KyLayeredImageExporter(const QString& extension);
    ~KyLayeredImageExporter() override;

public slots:
    unsigned int saveLayeredImage(const QString& filename, const KyLayeredImage& image);
    unsigned int saveLayeredImage(const QString& filename, const KyLayeredImage& image, const KyFileIOSettings& options);
    // For scripts, which cannot hand over a layered image or settings by value: a layered image
    // (KyLayeredImage) and a settings object (KyFileIOSettings) they made.
    unsigned int saveLayeredImage(const QString& filename, const QVariant& image);
    unsigned int saveLayeredImage(const QString& filename, const QVariant& image, const QVariant& options);

protected:
    unsigned int write(const QString& filename, const QImage& image, const KyFileIOSettings& options) override;
    virtual unsigned int write(const QString& filename, const KyLayeredImage& image, const KyFileIOSettings& options) = 0;
};
