/*
 * Finds a picture by name in a linear walk of the table, unpacks its pixels into a QImage and can
 * lay the result under a window as its background. A failed lookup or unpacking comes back as a
 * null image.
 */
#include "interface/kyembeddedimage.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <cstring>

const KyEmbeddedImage* kyFindEmbeddedImageEntry(const QString& name)
{
    for (const KyEmbeddedImage* entry = kyEmbeddedImageTable; entry->name; ++entry)
        if (name == QLatin1String(entry->name))
            return entry;
    return nullptr;
}

QImage kyFindEmbeddedImage(const QString& name)
{
    const KyEmbeddedImage* entry = kyFindEmbeddedImageEntry(name);
    if (!entry)
        return QImage();
    const QByteArray pixels = qUncompress(entry->data, qsizetype(entry->length));
    const qsizetype rowBytes = qsizetype(entry->width) * 4;
    // qUncompress() gives an empty array on failure, so this size test covers damaged data too. A
    // 640 x 480 entry must unpack to 2560 * 480 = 1228800 bytes.
    if (pixels.size() != rowBytes * entry->height)
        return QImage();
    QImage image(entry->width, entry->height, entry->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    for (int y = 0; y < entry->height; ++y)
        std::memcpy(image.scanLine(y), pixels.constData() + y * rowBytes, size_t(rowBytes));
    return image;
}

void kyShowEmbeddedPicture(QWidget* window, const QString& name, int x, int y)
{
    const QPixmap picture = QPixmap::fromImage(kyFindEmbeddedImage(name));
    window->setFixedSize(picture.size());
    // A 151 x 55 picture centred on (400, 300) puts the window at (325, 273).
    window->move(x - picture.width() / 2, y - picture.height() / 2);
    QPalette background = window->palette();
    background.setBrush(QPalette::Window, QBrush(picture));
    window->setPalette(background);
    // A child widget paints its Window brush only with this flag set.
    window->setAutoFillBackground(true);
}
