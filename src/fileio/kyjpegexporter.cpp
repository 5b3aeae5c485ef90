/*
 * Hands the path, the image and the fixed quality member to kyWriteImageFile() and returns its
 * code unchanged; the options are ignored, and getDefaultOptions() leaves the settings as they
 * were.
 */
#include "fileio/kyjpegexporter.h"

#include "fileio/kyimagefileprocedure.h"

KyJpegExporter::KyJpegExporter()
    : KyImageExporter(QStringLiteral("jpg"))
{
}

KyJpegExporter::~KyJpegExporter() = default;

QString KyJpegExporter::getDescription() const
{
    return tr("JPEG File");
}

bool KyJpegExporter::isFileExporter() const
{
    return true;
}

void KyJpegExporter::getDefaultOptions(KyFileIOSettings&) const {}

unsigned int KyJpegExporter::write(const QString& filename, const QImage& image, const KyFileIOSettings&)
{
    return kyWriteImageFile(filename, image, "JPEG", m_quality);
}
