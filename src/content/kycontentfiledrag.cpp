/*
 * Carries a content file entry through a drag as a short payload instead of its path. The
 * constructor encodes the entry's registry handle behind the token of this run; the decoder
 * fetches the payload, then checks the token and the length before it resolves the handle.
 */
#include "content/kycontentfiledrag.h"

#include "base/kydragregistry.h"
#include "content/kycontentfile.h"

#include <QtCore/QMimeData>
#include <QtCore/QtEndian>

KyContentFileDrag::KyContentFileDrag(const KyContentFile* file, QWidget* dragSource)
    : KyPayloadDrag(mimeType(), encodeContentFile(file), dragSource)
{
    // The base class already has the encoded payload by now, so a null file is reported but still
    // yields a drag.
    if (!file)
        qWarning("NULL content file pointer passed to KyContentFileDrag::KyContentFileDrag()");
}

KyContentFileDrag::~KyContentFileDrag() = default;

QString KyContentFileDrag::mimeType()
{
    return QStringLiteral("KavStudio/contentfile-ptr");
}

QByteArray KyContentFileDrag::encodeContentFile(const KyContentFile* file)
{
    const quint32 handle = KyDragRegistry::handleFor(const_cast<KyContentFile*>(file));
    char bytes[4];
    qToLittleEndian(handle, bytes);
    return KyDragRegistry::runToken() + ':' + QByteArray(bytes, 4);
}

KyContentFile* KyContentFileDrag::decodeContentFilePtr(const QMimeData* data)
{
    QByteArray payload;
    if (!payloadOf(data, mimeType(), "KyContentFileDrag::decodeContentFilePtr()", payload))
        return nullptr;
    const QByteArray prefix = KyDragRegistry::runToken() + ':';
    if (!payload.startsWith(prefix)) {
        KyDragRegistry::reportForeign(data, payload,
                                      "Data passed to KyContentFileDrag::decodeContentFilePtr() comes from another run.");
        return nullptr;
    }
    if (payload.size() < prefix.size() + 4)
        return nullptr;
    // Handle 258 travels as the bytes 2, 1, 0, 0.
    const quint32 handle = qFromLittleEndian<quint32>(payload.constData() + prefix.size());
    return qobject_cast<KyContentFile*>(KyDragRegistry::resolve(handle));
}
