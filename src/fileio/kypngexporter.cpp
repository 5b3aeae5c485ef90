/*
 * Exports an image as PNG by handing it to the shared image writer; it has no options, so the
 * settings are neither filled in nor read.
 */
#include "fileio/kypngexporter.h"

#include "fileio/kyimagefileprocedure.h"

KyPngExporter::KyPngExporter()
    : KyImageExporter(QStringLiteral("png"))
{
}

KyPngExporter::~KyPngExporter() = default;

QString KyPngExporter::getDescription() const
{
    return tr("PNG File");
}

bool KyPngExporter::isFileExporter() const
{
    return true;
}

void KyPngExporter::getDefaultOptions(KyFileIOSettings&) const {}

unsigned int KyPngExporter::write(const QString& filename, const QImage& image, const KyFileIOSettings&)
{
    return kyWriteImageFile(filename, image, "PNG", -1);
}
