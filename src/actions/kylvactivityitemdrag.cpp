/*
 * Sends a layout's row through a drag by way of KyLVItemDrag and finds it again in the receiving
 * list, refusing rows of another kind.
 */
#include "actions/kylvactivityitemdrag.h"

#include "actions/kylvactivityitem.h"

#include <QtCore/QMimeData>

KyLVActivityItemDrag::KyLVActivityItemDrag(const KyLVActivityItem* item, QWidget* dragSource)
    : KyLVItemDrag(mimeType(), item, dragSource)
{
    if (!item)
        qWarning("NULL menu item pointer passed to KyLVActivityItemDrag::KyLVActivityItemDrag()");
}

KyLVActivityItemDrag::~KyLVActivityItemDrag() = default;

QString KyLVActivityItemDrag::mimeType()
{
    return QStringLiteral("KavStudio/activityitem-ptr");
}

KyLVActivityItem* KyLVActivityItemDrag::decodeMenuItemPtr(const QMimeData* source, const QTreeWidget* receiver)
{
    KyLVCustomItem* row = decodeRow(source, mimeType(), receiver);
    // The type number picks the kind and the cast gives the class; a row that fails either ends as
    // null.
    KyLVActivityItem* found = row && row->type() == KyLVCustomItem::ActivityType ? dynamic_cast<KyLVActivityItem*>(row) : nullptr;
    if (!found)
        qWarning("MIME source passed to KyLVActivityItemDrag::decodeMenuItemPtr() does not provide %s.", qPrintable(mimeType()));
    return found;
}
