/*
 * Turns a layered image into an XML document and saves it: the image writes itself below the root
 * element, and the document then goes out through a text stream. The options are not used.
 */
#include "fileio/kyksiexporter.h"

#include "render/kylayeredimage.h"

#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtXml/QDomDocument>

KyKSIExporter::KyKSIExporter()
    : KyLayeredImageExporter(QStringLiteral("ksi"))
{
}

KyKSIExporter::~KyKSIExporter() = default;

QString KyKSIExporter::getDescription() const
{
    return QStringLiteral("KAV Studio Layered Image");
}

bool KyKSIExporter::isFileExporter() const
{
    return true;
}

void KyKSIExporter::getDefaultOptions(KyFileIOSettings&) const {}

unsigned int KyKSIExporter::write(const QString& filename, const KyLayeredImage& image, const KyFileIOSettings&)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("KAVStudioLayeredImage"));
    doc.appendChild(root);
    image.writeToDOM(doc, root);
    // Written beside the old file and renamed over it, so a failed write keeps the old one.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        return 0x200;
    {
        // The stream lives only in this block, so it is gone before commit() closes and renames
        // the file it writes to.
        QTextStream stream(&file);
        doc.save(stream, 1);
        stream.flush();
        // Checked after the flush, since buffered text may fail to reach the file only then.
        if (stream.status() != QTextStream::Ok) {
            file.cancelWriting();
            return 0x62;
        }
    }
    return file.commit() ? 0 : 0x62;
}
