/*
 * Packs a list of content locations into the bytes a drag carries and unpacks them again. The
 * constructor encodes the list at once, so later changes to it do not reach a running drag.
 * Encoder and decoder must agree on field order, number widths and byte order.
 */
#include "content/kycontentlistdrag.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QMimeData>

namespace {

void kyWriteText(QDataStream& out, const QString& text)
{
    out << quint32(text.size());
    for (const QChar c : text)
        out << quint16(c.unicode());
}

// A text whose length runs past the end stops the decoding there.
bool kyReadText(QDataStream& in, qint64 available, QString& text)
{
    quint32 length = 0;
    in >> length;
    // The available bytes include the length's own 4: with 14 left, 5 units fit and 6 do not. This
    // test comes before the resize, so an oversized length allocates nothing.
    if (in.status() != QDataStream::Ok || qint64(length) * 2 > available - 4)
        return false;
    text.resize(qsizetype(length));
    for (quint32 i = 0; i < length; ++i) {
        quint16 unit = 0;
        in >> unit;
        text[qsizetype(i)] = QChar(unit);
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

KyContentListDrag::KyContentListDrag(const KyTArray<KyContentLocation>& locations, QWidget* dragSource)
    : KyPayloadDrag(mimeType(), encodeContentList(locations), dragSource)
{
}

KyContentListDrag::~KyContentListDrag() = default;

QString KyContentListDrag::mimeType()
{
    return QStringLiteral("KavStudio/contentlocation-list");
}

// An empty list gives 4 bytes; one location named "ab" in "/t" gives 4 + 8 + 8 + 8 = 28.
QByteArray KyContentListDrag::encodeContentList(const KyTArray<KyContentLocation>& locations)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(locations.count());
    for (int i = 0; i < locations.count(); ++i) {
        const KyContentLocation& location = locations.at(i);
        out << qint32(location.getContentIndex()) << qint32(location.getFolderType());
        kyWriteText(out, location.getFileName());
        kyWriteText(out, location.getFolderPath());
    }
    return bytes;
}

void KyContentListDrag::decodeContentList(const QMimeData* data, KyTArray<KyContentLocation>& locations)
{
    QByteArray bytes;
    if (!payloadOf(data, mimeType(), "KyContentListDrag::decodeContentList()", bytes))
        return;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 count = 0;
    in >> count;
    // The count reserves nothing: only what the bytes hold is read.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 index = 0, type = 0;
        in >> index >> type;
        QString name, folder;
        // The bytes left are measured anew for each text, because reading the name moves the
        // position.
        if (in.status() != QDataStream::Ok || !kyReadText(in, bytes.size() - in.device()->pos(), name) ||
            !kyReadText(in, bytes.size() - in.device()->pos(), folder))
            return;
        locations.append(KyContentLocation(index, type, name, folder));
    }
}
