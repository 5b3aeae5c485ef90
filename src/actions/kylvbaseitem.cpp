/*
 * Holds the key and icon file of an action list row and shows each as it is set; a derived row
 * such as KyLVCustomActionItem reads them back when it applies.
 */
#include "actions/kylvbaseitem.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

struct KyLVBaseItem::Private
{
    QKeySequence accel;
    QString iconFile;
};

KyLVBaseItem::KyLVBaseItem(QTreeWidgetItem* parent, int type)
    : KyLVCustomItem(parent, type), d(std::make_unique<Private>())
{
}

KyLVBaseItem::~KyLVBaseItem() = default;

void KyLVBaseItem::setAccel(const QKeySequence& accel)
{
    d->accel = accel;
    // The platform's spelling is for display; the key itself is kept, so this text is not parsed
    // back.
    setText(1, accel.toString(QKeySequence::NativeText));
}

QKeySequence KyLVBaseItem::getAccel() const
{
    return d->accel;
}

void KyLVBaseItem::setIconFile(const QString& path)
{
    d->iconFile = path;
    setIcon(0, path.isEmpty() ? QIcon() : QIcon(QPixmap(path)));
}

QString KyLVBaseItem::getIconFile() const
{
    return d->iconFile;
}
