/*
 * Imports PNG images by passing the file name and target image to the shared image reader; the
 * settings are not used.
 */
#include "fileio/kypngimporter.h"

#include "fileio/kyimagefileprocedure.h"

KyPngImporter::KyPngImporter() = default;

KyPngImporter::~KyPngImporter() = default;

bool KyPngImporter::recognize(const QString& filename) const
{
    const QString extension = getFileExtension(filename);
    // The comparison is case-sensitive, so "PNG" matches only if getFileExtension() returns it in
    // lower case.
    return extension == QLatin1String("png");
}

int KyPngImporter::getNumExtensions() const
{
    return 1;
}

QString KyPngImporter::getExtension(int index) const
{
    Q_UNUSED(index);
    return QStringLiteral("png");
}

QString KyPngImporter::getDescription() const
{
    return tr("PNG File");
}

void KyPngImporter::getDefaultOptions(KyFileIOSettings&) const {}

unsigned int KyPngImporter::read(const QString& filename, QImage& image, const KyFileIOSettings&)
{
    return kyReadImageFile(filename, image);
}
