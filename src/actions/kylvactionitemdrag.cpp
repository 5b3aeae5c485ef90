/*
 * Packs an action's kind and name into one byte string for a drag and unpacks it at the drop;
 * encodeAction() and decodeMenuItemPtr() must agree on the layout.
 */
#include "actions/kylvactionitemdrag.h"

#include <QtCore/QMimeData>

KyLVActionItemDrag::KyLVActionItemDrag(const QString& name, QWidget* dragSource, bool isCustom)
    : KyPayloadDrag(mimeType(), encodeAction(name, isCustom), dragSource)
{
    if (name.isNull())
        qWarning("NULL string passed to KyLVActionItemDrag::KyLVActionItemDrag()");
}

KyLVActionItemDrag::~KyLVActionItemDrag() = default;

QString KyLVActionItemDrag::mimeType()
{
    return QStringLiteral("KavStudio/encodedAction-className");
}

QByteArray KyLVActionItemDrag::encodeAction(const QString& name, bool isCustom)
{
    // A custom action "Cut" gives 1, C, u, t and the zero, five bytes; decoding finds the zero at
    // index 4, the last place, and returns "1Cut", digit included.
    return QByteArray(1, isCustom ? '1' : '0') + name.toLatin1() + '\0';
}

QString KyLVActionItemDrag::decodeMenuItemPtr(const QMimeData* source)
{
    const QByteArray payload = source && source->hasFormat(mimeType()) ? source->data(mimeType()) : QByteArray();
    // A digit, the name, and the zero byte as the payload's last and only zero.
    const qsizetype end = payload.indexOf('\0');
    // Below 1 means no zero at all (-1) or no digit before it (0).
    if (end < 1 || end != payload.size() - 1) {
        qWarning("MIME source passed to KyLVActionItemDrag::decodeMenuItemPtr() does not provide %s.",
                 qPrintable(mimeType()));
        return QString();
    }
    return QString::fromLatin1(payload.constData(), end);
}
