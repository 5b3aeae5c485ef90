#pragma once

#include "base/kycoreexport.h"
#include "base/kypayloaddrag.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QMimeData;
class QWidget;

// The drag of content categories between category lists: their indices.
class KYCORE_EXPORT KyContentCategoryDrag : public KyPayloadDrag
{
    Q_OBJECT
public:
    KyContentCategoryDrag(const QList<int>& categories, QWidget* dragSource);
    ~KyContentCategoryDrag() override;

    static QString mimeType();
    // The count, then each index; 32 bits each, little-endian.
    static QByteArray encodeContentCategories(const QList<int>& categories);
    // Replaces the list's contents with the indices the data holds, up to its end.
    static void decodeContentCategoryPtr(const QMimeData* data, QList<int>& categories);
};
