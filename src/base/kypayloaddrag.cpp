/*
 * Wraps a payload in MIME data for a drag and reads it back from a drop.
 */
#include "base/kypayloaddrag.h"

#include <QtCore/QMimeData>
#include <QtWidgets/QWidget>

KyPayloadDrag::KyPayloadDrag(const QString& mimeType, const QByteArray& payload, QWidget* dragSource)
    : QDrag(dragSource)
{
    auto* data = new QMimeData;
    data->setData(mimeType, payload);
    // The drag takes ownership of the data, so it is not deleted here.
    setMimeData(data);
}

KyPayloadDrag::~KyPayloadDrag() = default;

bool KyPayloadDrag::payloadOf(const QMimeData* data, const QString& mimeType, const char* decoder,
                              QByteArray& payload)
{
    // On failure payload is left untouched, so callers must check the result.
    if (!data || !data->hasFormat(mimeType)) {
        qWarning("MIME source passed to %s does not provide %s.", decoder, qPrintable(mimeType));
        return false;
    }
    payload = data->data(mimeType);
    return true;
}
