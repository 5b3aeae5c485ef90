#pragma once

#include "base/kycoreexport.h"
#include "base/kypayloaddrag.h"

#include <QtCore/QString>

class KyContentFile;
class QMimeData;
class QWidget;

// The drag of one content file. Its payload is the run's token and the file's handle
// (KyDragRegistry), so that only this process resolves it, and only while the file entry lives.
class KYCORE_EXPORT KyContentFileDrag : public KyPayloadDrag
{
    Q_OBJECT
public:
    KyContentFileDrag(const KyContentFile* file, QWidget* dragSource);
    ~KyContentFileDrag() override;

    static QString mimeType();
    // The token, ":" and the handle as 32 bits, little-endian (0 for no file).
    static QByteArray encodeContentFile(const KyContentFile* file);
    // The file such data names in this run, null otherwise.
    static KyContentFile* decodeContentFilePtr(const QMimeData* data);
};
