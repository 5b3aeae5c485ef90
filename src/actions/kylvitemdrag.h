#pragma once

#include "base/kycoreexport.h"
#include "base/kypayloaddrag.h"

class KyLVCustomItem;
class QMimeData;
class QTreeWidget;

// A drag of a row within its own customize list. The payload names the row by the run's token,
// its list's handle and the row's identifier, never by its address: only the list that made it,
// in this run, can turn it back into a row, and only while the row lives.
class KYCORE_EXPORT KyLVItemDrag : public KyPayloadDrag
{
    Q_OBJECT
public:
    ~KyLVItemDrag() override;

    // The payload that names the row in this run; empty for a null row or one outside a list.
    static QByteArray encodeRow(const KyLVCustomItem* row);
    // The live row of the receiving list that the source's payload under that type names; null
    // for anything else: another run's or another list's payload, a deleted row, a malformed one.
    static KyLVCustomItem* decodeRow(const QMimeData* source, const QString& mimeType, const QTreeWidget* receiver);

protected:
    KyLVItemDrag(const QString& mimeType, const KyLVCustomItem* row, QWidget* dragSource);
};
