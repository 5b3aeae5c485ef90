#include "base/kypayloaddrag.h"

#include <QtCore/QMimeData>
#include <QtWidgets/QWidget>

KyPayloadDrag::KyPayloadDrag(const QString& mimeType, const QByteArray& payload, QWidget* dragSource)
    : QDrag(dragSource)
{
    auto* data = new QMimeData;
    data->setData(mimeType, payload);
    setMimeData(data);
}

KyPayloadDrag::~KyPayloadDrag() = default;
