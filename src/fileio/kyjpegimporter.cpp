/*
 * Recognizes JPEG files by extension and leaves the decoding to kyReadImageFile(), whose code is
 * returned unchanged.
 */
#include "fileio/kyjpegimporter.h"

#include "fileio/kyimagefileprocedure.h"

KyJpegImporter::KyJpegImporter() = default;

KyJpegImporter::~KyJpegImporter() = default;

bool KyJpegImporter::recognize(const QString& filename) const
{
    const QString extension = getFileExtension(filename);
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg");
}

int KyJpegImporter::getNumExtensions() const
{
    return 2;
}

QString KyJpegImporter::getExtension(int index) const
{
    // Index 1 and any index out of range give "jpeg"; a new extension has to be added here, in
    // recognize() and in getNumExtensions().
    return index == 0 ? QStringLiteral("jpg") : QStringLiteral("jpeg");
}

QString KyJpegImporter::getDescription() const
{
    return tr("JPEG File");
}

void KyJpegImporter::getDefaultOptions(KyFileIOSettings&) const {}

unsigned int KyJpegImporter::read(const QString& filename, QImage& image, const KyFileIOSettings&)
{
    return kyReadImageFile(filename, image);
}
