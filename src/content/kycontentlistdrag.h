#pragma once

#include "base/kycoreexport.h"
#include "base/kypayloaddrag.h"
#include "base/kytarray.h"
#include "content/kycontentlocation.h"

#include <QtCore/QString>

class QMimeData;
class QWidget;

// The drag of content files from a file view: a list of locations, which name the files by value
// and so mean the same in any view that decodes them.
class KYCORE_EXPORT KyContentListDrag : public KyPayloadDrag
{
    Q_OBJECT
public:
    KyContentListDrag(const KyTArray<KyContentLocation>& locations, QWidget* dragSource);
    ~KyContentListDrag() override;

    static QString mimeType();
    // The count, then per location its index, folder type, and the two texts as UTF-16 code units
    // after their lengths; every number 32 bits, little-endian.
    static QByteArray encodeContentList(const KyTArray<KyContentLocation>& locations);
    // Appends the locations the data holds, up to the first that does not fit whole.
    static void decodeContentList(const QMimeData* data, KyTArray<KyContentLocation>& locations);
};
