#include "fileio/kylayeredimageexporter.h"

#include "base/kyfileiosettings.h"

KyLayeredImageExporter::KyLayeredImageExporter(const QString& extension)
    : KyImageExporter(extension)
{
}

KyLayeredImageExporter::~KyLayeredImageExporter() = default;

unsigned int KyLayeredImageExporter::saveLayeredImage(const QString& filename, const KyLayeredImage& image)
{
    KyFileIOSettings options;
    if (!getOptions(options, showOptions()))
        return 0x64;
    return saveLayeredImage(filename, image, options);
}

unsigned int KyLayeredImageExporter::saveLayeredImage(const QString& filename, const KyLayeredImage& image,
                                                      const KyFileIOSettings& options)
{
    return runSave(filename, "Empty filename passed to KyLayeredImageExporter::saveLayeredImage()",
                   [&](const QString& path) { return write(path, image, options); });
}

unsigned int KyLayeredImageExporter::write(const QString&, const QImage&, const KyFileIOSettings&)
{
    return 0x62;
}
