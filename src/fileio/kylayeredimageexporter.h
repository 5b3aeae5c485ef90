#pragma once

#include "fileio/kyimageexporter.h"

class KyLayeredImage;

// Base of the writers of layered images; they write no plain images.
class KYCORE_EXPORT KyLayeredImageExporter : public KyImageExporter
{
    Q_OBJECT
public:
    explicit KyLayeredImageExporter(const QString& extension);
    ~KyLayeredImageExporter() override;

    // Not slots: a layered image is no value that scripts can hand over.
    unsigned int saveLayeredImage(const QString& filename, const KyLayeredImage& image);
    unsigned int saveLayeredImage(const QString& filename, const KyLayeredImage& image, const KyFileIOSettings& options);

protected:
    unsigned int write(const QString& filename, const QImage& image, const KyFileIOSettings& options) override;
    virtual unsigned int write(const QString& filename, const KyLayeredImage& image, const KyFileIOSettings& options) = 0;
};
