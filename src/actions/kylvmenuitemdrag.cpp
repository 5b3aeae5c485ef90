/*
 * Gives drags of menu entries their MIME type and narrows the decoded row to that kind. Encoding
 * and decoding both take the type from mimeType(), so they cannot differ.
 */
#include "actions/kylvmenuitemdrag.h"

#include "actions/kylvmenuitem.h"

#include <QtCore/QMimeData>

KyLVMenuItemDrag::KyLVMenuItemDrag(const KyLVMenuItem* item, QWidget* dragSource)
    : KyLVItemDrag(mimeType(), item, dragSource)
{
    if (!item)
        qWarning("NULL menu item pointer passed to KyLVMenuItemDrag::KyLVMenuItemDrag()");
}

KyLVMenuItemDrag::~KyLVMenuItemDrag() = default;

QString KyLVMenuItemDrag::mimeType()
{
    return QStringLiteral("KavStudio/menuitem-ptr");
}

KyLVMenuItem* KyLVMenuItemDrag::decodeMenuItemPtr(const QMimeData* source, const QTreeWidget* receiver)
{
    KyLVCustomItem* row = decodeRow(source, mimeType(), receiver);
    // The list also holds rows that are no KyLVMenuItem, such as the main menu's; the cast turns
    // those into null.
    KyLVMenuItem* found = row ? dynamic_cast<KyLVMenuItem*>(row) : nullptr;
    if (!found)
        qWarning("MIME source passed to KyLVMenuItemDrag::decodeMenuItemPtr() does not provide %s.", qPrintable(mimeType()));
    return found;
}
