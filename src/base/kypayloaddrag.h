#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QDrag>

class QMimeData;
class QWidget;

// A drag that carries one payload of the system's own under its MIME type; the payload classes
// encode their content once, as they are made.
class KYCORE_EXPORT KyPayloadDrag : public QDrag
{
    Q_OBJECT
public:
    ~KyPayloadDrag() override;

    // The payload a drop carries under mimeType, for the decoder named (its class and function):
    // false, with the warning that names the decoder, when there is no data or it does not carry
    // that type.
    static bool payloadOf(const QMimeData* data, const QString& mimeType, const char* decoder, QByteArray& payload);

protected:
    KyPayloadDrag(const QString& mimeType, const QByteArray& payload, QWidget* dragSource);
};
