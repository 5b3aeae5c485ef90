#pragma once

#include "fileio/kyimageimporter.h"

class KyLayeredImage;
class QImage;

// Base of the readers of layered images. Asked for a plain image, it gives the flattened layers,
// so a layered file serves as a texture like any image file.
class KYCORE_EXPORT KyLayeredImageImporter : public KyImageImporter
{
    Q_OBJECT

public:
    KyLayeredImageImporter();
    ~KyLayeredImageImporter() override;

public slots:
    unsigned int loadLayeredImage(const QString& filename, KyLayeredImage& image);
    unsigned int loadLayeredImage(const QString& filename, KyLayeredImage& image, const KyFileIOSettings& options);
    // For scripts, into a layered image (KyLayeredImage) they made, with a settings object
    // (KyFileIOSettings) they made.
    unsigned int loadLayeredImage(const QString& filename, const QVariant& image);
    unsigned int loadLayeredImage(const QString& filename, const QVariant& image, const QVariant& options);

protected:
    // On failure the image stays as it was.
    unsigned int read(const QString& filename, QImage& image, const KyFileIOSettings& options) override;
    virtual unsigned int read(const QString& filename, KyLayeredImage& image, const KyFileIOSettings& options) = 0;
};
