/*
 * Packs category indices into the bytes of a drag and unpacks them at the drop. Both directions
 * must agree on the MIME type and the byte layout.
 */
#include "content/kycontentcategorydrag.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QMimeData>

KyContentCategoryDrag::KyContentCategoryDrag(const QList<int>& categories, QWidget* dragSource)
    : KyPayloadDrag(mimeType(), encodeContentCategories(categories), dragSource)
{
}

KyContentCategoryDrag::~KyContentCategoryDrag() = default;

QString KyContentCategoryDrag::mimeType()
{
    return QStringLiteral("KavStudio/content-category-ptr");
}

QByteArray KyContentCategoryDrag::encodeContentCategories(const QList<int>& categories)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, so the writer and the reader must both set this.
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(categories.size());
    for (const int category : categories)
        out << qint32(category);
    return bytes;
}

void KyContentCategoryDrag::decodeContentCategoryPtr(const QMimeData* data, QList<int>& categories)
{
    categories.clear();
    QByteArray bytes;
    if (!payloadOf(data, mimeType(), "KyContentCategoryDrag::decodeCDBCategoryPtr()", bytes))
        return;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 count = 0;
    in >> count;
    // The count is only an upper limit. With a count of 3 and 8 bytes after it, two indices are
    // kept and the third read ends the loop.
    for (quint32 i = 0; i < count; ++i) {
        qint32 category = 0;
        in >> category;
        if (in.status() != QDataStream::Ok)
            return;
        categories.append(category);
    }
}
