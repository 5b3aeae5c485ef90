/*
 * Turns a row into a short text and back. The encoder joins the run token, the handle of the row's
 * view and the row's identifier with colons; the decoder checks these parts in that order before
 * it looks the row up in the receiver.
 */
#include "actions/kylvitemdrag.h"

#include "actions/kylvcustomitem.h"
#include "base/kydragregistry.h"

#include <QtCore/QList>
#include <QtCore/QMimeData>
#include <QtWidgets/QTreeWidget>

KyLVItemDrag::KyLVItemDrag(const QString& mimeType, const KyLVCustomItem* row, QWidget* dragSource)
    : KyPayloadDrag(mimeType, encodeRow(row), dragSource)
{
}

KyLVItemDrag::~KyLVItemDrag() = default;

QByteArray KyLVItemDrag::encodeRow(const KyLVCustomItem* row)
{
    QTreeWidget* view = row ? row->treeWidget() : nullptr;
    if (!view)
        return QByteArray();
    // For handle 3 and row 17 the payload is the token followed by :3:17. Decoding needs exactly
    // three parts, so the token itself must hold no colon.
    return KyDragRegistry::runToken() + ':' + QByteArray::number(KyDragRegistry::handleFor(view)) + ':' +
           QByteArray::number(row->getRowId());
}

KyLVCustomItem* KyLVItemDrag::decodeRow(const QMimeData* source, const QString& mimeType, const QTreeWidget* receiver)
{
    if (!source || !source->hasFormat(mimeType))
        return nullptr;
    const QList<QByteArray> parts = source->data(mimeType).split(':');
    if (parts.size() != 3 || parts.at(0) != KyDragRegistry::runToken())
        return nullptr;
    bool viewOk = false;
    bool rowOk = false;
    const quint32 viewHandle = parts.at(1).toUInt(&viewOk);
    const quint64 rowId = parts.at(2).toULongLong(&rowOk);
    // A null receiver is ruled out before the comparison, so a handle that resolves to null cannot
    // match it.
    if (!viewOk || !rowOk || !receiver || KyDragRegistry::resolve(viewHandle) != receiver)
        return nullptr;
    return KyLVCustomItem::findRow(receiver, rowId);
}
