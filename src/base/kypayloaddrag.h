#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QDrag>

class QWidget;

// A drag that carries one payload of the system's own under its MIME type; the payload classes
// encode their content once, as they are made.
class KYCORE_EXPORT KyPayloadDrag : public QDrag
{
    Q_OBJECT
public:
    ~KyPayloadDrag() override;

protected:
    KyPayloadDrag(const QString& mimeType, const QByteArray& payload, QWidget* dragSource);
};
