/*
 * Carries an activity-bar row through a drag by way of KyLVItemDrag, then finds it again in the
 * receiving list and accepts it only if its type is that of a bar entry.
 */
#include "actions/kylvactivityactionitemdrag.h"

#include "actions/kylvcustomitem.h"

#include <QtCore/QMimeData>

KyLVActivityActionItemDrag::KyLVActivityActionItemDrag(const KyLVCustomItem* item, QWidget* dragSource)
    : KyLVItemDrag(mimeType(), item, dragSource)
{
    if (!item)
        qWarning("NULL menu item pointer passed to KyLVActivityActionItemDrag::KyLVActivityItemDrag()");
}

KyLVActivityActionItemDrag::~KyLVActivityActionItemDrag() = default;

QString KyLVActivityActionItemDrag::mimeType()
{
    return QStringLiteral("KavStudio/activityactionitem-ptr");
}

KyLVCustomItem* KyLVActivityActionItemDrag::decodeMenuItemPtr(const QMimeData* source, const QTreeWidget* receiver)
{
    KyLVCustomItem* row = decodeRow(source, mimeType(), receiver);
    // The type must hold the whole mask, so a row sharing just some of its bits is refused.
    KyLVCustomItem* found =
        row && (row->type() & KyLVCustomItem::ActivityEntryBits) == KyLVCustomItem::ActivityEntryBits ? row : nullptr;
    if (!found)
        qWarning("MIME source passed to KyLVActivityActionItemDrag::decodeMenuItemPtr() does not provide %s.", qPrintable(mimeType()));
    return found;
}
